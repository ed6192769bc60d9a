#pragma once
// TNumEdit: the module's numeric entry field. It holds a number with a fixed count of
// decimals, takes only digits, the decimal separator ("," or "." typed) and the minus
// sign, shows the number with thousand separators while it has no focus, and can keep the
// focus while the number is outside a range. Separators are the module's (comma and dot)
// whatever the machine's locale.
#include <QString>

#include "ui/Widgets.h"

enum class TAlignment { LeftJustify, RightJustify, Center };

class TNumEdit : public ui::Edit {
public:
    explicit TNumEdit(QWidget* parent = nullptr, const QString& name = {});

    // The number read from the text: its digits and first decimal separator, negative when
    // the text begins with "-"; everything else is ignored.
    double Value() const;
    // Writes the number in fixed notation with Decimals decimals, without separators.
    void SetValue(double v);
    int Decimals() const { return decimals_; }
    void SetDecimals(int d);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool s);
    // Both 0: no range.
    double MinValue = 0;
    double MaxValue = 0;
    // Runs when the focus would leave with the number out of range (else a beep).
    ui::NotifyEvent OnOutOfRange;

    // The text shown while the control has no focus.
    QString DisplayText() const;
    // The number in fixed notation with Decimals decimals ("1234,50").
    QString FixedText(double v) const;

    // The range check when the focus leaves: out of range keeps the focus.
    void ExitCheck() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool AllSelected() const;
    // Types one character at the cursor; refused (with a beep) when the text would no
    // longer fit the visible width of the field.
    void Type(QChar c);
    bool Fits(const QString& text) const;
    void Refuse();

    int decimals_ = 2;
    TAlignment alignment_ = TAlignment::RightJustify;
    bool showSeparator_ = true;
    bool selectOnClick_ = false;
};
