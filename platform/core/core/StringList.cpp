/*
 * Edits a list of text lines and tells the change callback after the edit is in place, so the
 * callback sees the new contents. SetText goes through Assign, and SetValue through Add or Set, so
 * each raises one notification. Indexes go to QStringList as they come: the caller keeps them in
 * range.
 */
#include "core/StringList.h"

namespace orvex {

void StringList::Add(const QString& line) {
    lines_.append(line);
    Changed();
}
void StringList::Insert(int index, const QString& line) {
    lines_.insert(index, line);
    Changed();
}
void StringList::Delete(int index) {
    lines_.removeAt(index);
    Changed();
}
void StringList::Set(int index, const QString& line) {
    lines_[index] = line;
    Changed();
}
void StringList::Clear() {
    // An empty list has nothing to clear, so the callback stays quiet.
    if (lines_.isEmpty()) return;
    lines_.clear();
    Changed();
}
void StringList::Assign(const QStringList& lines) {
    lines_ = lines;
    Changed();
}

QString StringList::Text() const {
    QString s;
    for (const QString& l : lines_) {
        s += l;
        s += QLatin1Char('\n');
    }
    return s;
}

void StringList::SetText(const QString& text) {
    QString t = text;
    // The pair goes first; the other way round, one CR LF would become two breaks and add an empty
    // line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Text ends each line with a break, so "a\nb\n" splits into "a", "b" and "". Dropping the last
    // piece makes SetText undo Text, and an empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    Assign(lines);
}

QString StringList::NameAt(int i) const {
    const QString& l = lines_[i];
    const int eq = l.indexOf(QLatin1Char('='));
    return eq < 0 ? l : l.left(eq);
}

QString StringList::ValueAt(int i) const {
    const QString& l = lines_[i];
    const int eq = l.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : l.mid(eq + 1);
}

int StringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const int eq = lines_[i].indexOf(QLatin1Char('='));
        // A line without '=' is skipped here, although NameAt returns such a line whole.
        if (eq >= 0 && QStringView(lines_[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString StringList::Value(const QString& name) const {
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueAt(i);
}

void StringList::SetValue(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (i < 0)
        Add(name + QLatin1Char('=') + value);
    else
        Set(i, name + QLatin1Char('=') + value);
}

int StringList::IndexOf(const QString& line) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].compare(line, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace orvex
