#pragma once
// A list of text lines with an optional change callback: SQL texts of queries, parameter
// lists of name=value lines, memo contents.
#include <QString>
#include <QStringList>
#include <functional>

namespace orvex {

class StringList {
public:
    StringList() = default;
    StringList(std::initializer_list<QString> lines) : lines_(lines) {}
    StringList(const StringList& o) : lines_(o.lines_) {}  // the callback is not copied
    StringList& operator=(const StringList& o) {
        if (this != &o) Assign(o.lines_);
        return *this;
    }

    int Count() const { return int(lines_.size()); }
    bool IsEmpty() const { return lines_.isEmpty(); }
    const QString& operator[](int i) const { return lines_[i]; }
    const QStringList& Lines() const { return lines_; }

    void Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void Set(int index, const QString& line);
    void Clear();
    void Assign(const QStringList& lines);

    // The lines, each ended by a line break.
    QString Text() const;
    // Replaces the lines by those of the text (CR LF, LF or CR breaks).
    void SetText(const QString& text);

    // name=value lines.
    int IndexOfName(const QString& name) const;  // case-insensitive, first match
    QString Value(const QString& name) const;    // empty when absent
    void SetValue(const QString& name, const QString& value);
    QString NameAt(int i) const;
    QString ValueAt(int i) const;

    int IndexOf(const QString& line) const;  // case-insensitive

    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    QStringList lines_;
};

}  // namespace orvex
