#pragma once
// The language dispatcher that switches every window of the module between its languages,
// and the localiser of the grid and editor controls' own texts.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace app {

class LangDispatcher {
public:
    explicit LangDispatcher(QStringList languageNames = {QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                                         QStringLiteral("English")});
    const QStringList& LangNames() const { return names_; }
    int ActiveLanguage() const { return active_; }  // 1-based
    // Values outside 1..count are ignored.
    void SetActiveLanguage(int language);

    // Windows with translators follow the dispatcher: the callback gets the new language.
    int Subscribe(std::function<void(int)> onChange);
    void Unsubscribe(int id);

private:
    QStringList names_;
    int active_ = 1;
    int nextId_ = 1;
    std::map<int, std::function<void(int)>> listeners_;
};

// The dispatcher of the module (set by the data module while it lives).
LangDispatcher* ActiveDispatcher();
void SetActiveDispatcher(LangDispatcher* d);

// Texts of the control pack in one language, read from an ini file whose sections are
// languages ("[Portuguese (Brazil)]") holding name=text lines.
class Localizer {
public:
    bool LoadFromFile(const QString& path);
    QStringList Languages() const { return languages_; }
    // Clamped to the languages present.
    void SetLanguageIndex(int index);
    int LanguageIndex() const { return index_; }
    void SetActive(bool a) { active_ = a; }
    bool Active() const { return active_; }
    QString Text(const QString& name, const QString& fallback) const;

private:
    QStringList languages_;
    QList<QHash<QString, QString>> texts_;
    int index_ = 0;
    bool active_ = false;
};

}  // namespace app
