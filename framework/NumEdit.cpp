/*
 * Edits a decimal number whose store is the line edit's own text: FixedText() writes it and
 * Value() parses it back, so digits rounded away are gone. keyPressEvent filters each key and
 * rearranges the text where needed before Type inserts the character, which is undone if the field
 * is too narrow. Gaining focus rewrites and selects the text; without focus, paintEvent draws
 * DisplayText() and leaves the stored text alone.
 */
#include "NumEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionFrame>

#include "core/Exceptions.h"
#include "core/FormatFloat.h"
#include "core/FormatSettings.h"

namespace {
QChar Separador() { return orvex::Formats().DecimalSeparator; }
}  // namespace

TNumEdit::TNumEdit(QWidget* parent, const QString& name) : ui::Edit(parent, name) {
    SetAlignment(alignment_);
    SetValue(0);
}

double TNumEdit::Value() const {
    const QString t = text();
    if (!objectName().isEmpty() && t == objectName()) return 0;  // the name shown while designing
    QString kept;
    bool separador = false;
    for (const QChar ch : t) {
        if (ch.isDigit()) {
            kept += ch;
        } else if (ch == Separador() && !separador) {
            kept += QLatin1Char('.');
            separador = true;
        }
    }
    // The leading zero lets an empty text or one like ",5" parse. With a comma as separator,
    // "-1.234,50" keeps "1234.50" and gives -1234.5; a lone "-" keeps nothing and gives plain 0.
    double v = (QStringLiteral("0") + kept).toDouble();
    if (!kept.isEmpty() && t.startsWith(QLatin1Char('-'))) v = -v;
    return v;
}

QString TNumEdit::FixedText(double v) const {
    QString s = QString::number(v, 'f', decimals_);
    // A value that rounds to zero shows no sign.
    if (s.startsWith(QLatin1Char('-')) && !s.contains(QRegularExpression(QStringLiteral("[1-9]")))) s.remove(0, 1);
    s.replace(QLatin1Char('.'), Separador());
    return s;
}

void TNumEdit::SetValue(double v) {
    setText(FixedText(v));
    if (hasFocus()) selectAll();
    update();
}

// Fewer decimals round the stored number for good: 12,34 set to one decimal becomes 12,3, and
// going back to two gives 12,30. Negative counts become 0.
void TNumEdit::SetDecimals(int d) {
    const double v = Value();
    decimals_ = std::max(0, d);
    setText(FixedText(v));
}

void TNumEdit::SetAlignment(TAlignment a) {
    alignment_ = a;
    switch (a) {
        case TAlignment::LeftJustify:
            setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case TAlignment::RightJustify:
            setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case TAlignment::Center:
            setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            break;
    }
    if (hasFocus()) selectAll();
}

void TNumEdit::SetShowSeparator(bool s) {
    showSeparator_ = s;
    update();
}

QString TNumEdit::DisplayText() const {
    if (!showSeparator_) return FixedText(Value());
    QString fmt = QStringLiteral("#,##0");
    if (decimals_ > 0) fmt += QLatin1Char('.') + QString(decimals_, QLatin1Char('0'));
    return orvex::FormatFloat(fmt, Value());
}

void TNumEdit::ExitCheck() {
    const double v = Value();
    // Both limits are inclusive: with 0 and 100, 100 passes and 100,01 does not.
    if ((MinValue == 0 && MaxValue == 0) || (MinValue <= v && v <= MaxValue)) {
        update();
        return;
    }
    if (OnOutOfRange) {
        // Calling a copy keeps the running handler alive even if it replaces OnOutOfRange itself.
        const ui::NotifyEvent h = OnOutOfRange;
        h(this);
    } else {
        ui::Beep();
    }
    selectAll();
    orvex::Abort();  // the focus stays
}

bool TNumEdit::AllSelected() const { return hasSelectedText() && selectedText() == text(); }

bool TNumEdit::Fits(const QString& t) const {
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    const QMargins m = textMargins();
    // The 4 equals the two pixels that paintEvent leaves free on each side.
    return fontMetrics().horizontalAdvance(t) <= r.width() - m.left() - m.right() - 4;
}

void TNumEdit::Refuse() { ui::Beep(); }

void TNumEdit::Type(QChar c) {
    const QString before = text();
    const int cursor = cursorPosition();
    // Inserted first and measured afterwards, since the insertion may replace a selection and the
    // resulting width is known only then.
    insert(QString(c));
    if (!Fits(text())) {
        setText(before);
        setCursorPosition(cursor);
        Refuse();
    }
}

void TNumEdit::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool control = mods & Qt::ControlModifier;
    // The clipboard keys go through.
    if (control && (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X)) {
        ui::Edit::keyPressEvent(e);
        return;
    }
    QChar ch;
    // Tested before the general Ctrl case, so Ctrl+Backspace is handled as a plain Backspace
    // instead of being refused.
    if (key == Qt::Key_Backspace) {
        ch = QChar(0x08);
    } else if (control) {
        e->accept();
        Refuse();  // other control keys type nothing here
        return;
    } else {
        const QString t = e->text();
        if (t.isEmpty() || !t.at(0).isPrint()) {
            ui::Edit::keyPressEvent(e);  // movement, Delete, Enter, Tab ...
            return;
        }
        ch = t.at(0);
    }
    e->accept();
    const QChar sep = Separador();
    if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) ch = sep;

    // 1. What may be typed.
    const bool backspace = ch == QChar(0x08);
    const bool accepted = ch.isDigit() || ch == QLatin1Char('-') || ch == sep || backspace;
    if (!accepted) return Refuse();
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && ch != QLatin1Char('-'))
        return Refuse();  // nothing goes in front of the minus
    if (ch == sep && decimals_ == 0) return Refuse();

    // 2. The minus toggles the sign (typed normally over a whole selection).
    if (ch == QLatin1Char('-')) {
        if (AllSelected()) return Type(ch);
        // setText moves the cursor to the end, so its position is saved and shifted by the sign's
        // one character: "5,00" with the cursor at 1 becomes "-5,00" with it at 2. A zero value
        // has no sign to toggle and its text stays.
        const double v = Value();
        const int cursor = cursorPosition();
        if (v > 0) {
            setText(QStringLiteral("-") + text());
            setCursorPosition(cursor + 1);
        } else if (v < 0) {
            setText(text().mid(1));
            setCursorPosition(std::max(0, cursor - 1));
        }
        return;
    }

    // 3. The decimal separator: once.
    const int pos = text().indexOf(sep);
    if (ch == sep) {
        if (pos >= 0 && !AllSelected()) {
            setCursorPosition(pos + 1);
            return;
        }
        if (!AllSelected()) {
            const int cursor = cursorPosition();
            // A separator put inside a whole number turns the digits behind it into decimals, so
            // the surplus is cut first. With two decimals, "12345" and the cursor at 1 is cut to
            // "123", and Type then makes it "1,23".
            if (text().size() - cursor > decimals_) {
                setText(text().left(cursor + decimals_));
                setCursorPosition(cursor);
            }
        }
        return Type(ch);
    }

    // 4. A digit after the separator when the decimals are complete: it takes the place of
    // the last one, or is refused at the end. Backspace always deletes normally.
    if (pos >= 0 && !backspace && cursorPosition() > pos && !hasSelectedText() &&
        text().size() - pos - 1 >= decimals_) {
        // Dropping the last digit makes room for the new one, and digits between the cursor and
        // the end move right. With two decimals, typing 9 in "1,23" gives "1,29" with the cursor
        // at 3, but "1,92" with it at 2.
        const int cursor = cursorPosition();
        if (cursor < text().size()) {
            setText(text().left(text().size() - 1));
            setCursorPosition(cursor);
        } else {
            return Refuse();
        }
    }
    if (backspace) {
        QLineEdit::backspace();
        return;
    }
    Type(ch);
}

void TNumEdit::focusInEvent(QFocusEvent* e) {
    ui::Edit::focusInEvent(e);
    // Pasted text bypasses the key filter, so it is brought into fixed form here: "1a2" becomes
    // "12,00" with two decimals.
    setText(FixedText(Value()));
    selectAll();
    // Qt gives the focus before it delivers the mouse press, and that press would clear the
    // selection just made. The flag lets mousePressEvent absorb this one click; the next one
    // places the cursor as usual.
    selectOnClick_ = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* e) {
    ui::Edit::focusOutEvent(e);
    selectOnClick_ = false;
    update();
}

void TNumEdit::mousePressEvent(QMouseEvent* e) {
    if (selectOnClick_) {
        // The click that gave the focus selects everything.
        selectOnClick_ = false;
        selectAll();
        e->accept();
        return;
    }
    ui::Edit::mousePressEvent(e);
}

void TNumEdit::paintEvent(QPaintEvent* e) {
    if (hasFocus()) {
        ui::Edit::paintEvent(e);
        return;
    }
    // Qt would paint the stored text, so the frame and the formatted number are drawn here, and
    // alignment_ has to be applied again by hand.
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    r = r.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    Qt::Alignment a = Qt::AlignVCenter;
    switch (alignment_) {
        case TAlignment::LeftJustify:
            a |= Qt::AlignLeft;
            break;
        case TAlignment::RightJustify:
            a |= Qt::AlignRight;
            break;
        case TAlignment::Center:
            a |= Qt::AlignHCenter;
            break;
    }
    p.drawText(r, int(a), DisplayText());
}
