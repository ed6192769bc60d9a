#pragma once
// The shared data module: the database component "Data_Base" that every query of the
// module uses, the language dispatcher and the control pack's localiser.
#include <QObject>
#include <QString>

#include "app/Language.h"
#include "db/Database.h"

class TDataModule_Library : public QObject {
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    db::Database Database1{QStringLiteral("Data_Base")};
    app::LangDispatcher siLangDispatcher_Main;
    app::Localizer cxLocalizer;

    // Runs when Database1 opens a connection of its own (not for an adopted handle).
    void Database1AfterConnect(db::Database& sender);
    void DataModuleCreate();
    // Makes the company the session's current company.
    void SetEmpresa(double empresa);

    // The parameter list before the host hands over its own.
    static QStringList DefaultParams();
};

extern TDataModule_Library* DataModule_Library;

// Removes the session-private rows of sessions that have ended (at DBSync and after the
// component connects by itself).
void LimpaSessoesEncerradas(db::Database& base);

// The company code of a parameter list's DEFAULT COMPANY, 1 when missing or no number.
double EmpresaPadrao(const orvex::StringList& params);
