/*
 * Tells subscribed windows when the module's language changes, and looks up the controls' own
 * texts in an ini file. The active dispatcher is one process-wide pointer, null until it is set
 * and not owned here. Localizer grows languages_ and texts_ in step, so that index_ picks a
 * section's name and its texts alike.
 */
#include "app/Language.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>

namespace app {

LangDispatcher::LangDispatcher(QStringList languageNames) : names_(std::move(languageNames)) {}

void LangDispatcher::SetActiveLanguage(int language) {
    if (language < 1 || language > names_.size() || language == active_) return;
    active_ = language;
    // The callbacks run from a copy, so one of them may subscribe or unsubscribe without upsetting
    // the loop; a listener removed during the round is still called in it.
    const auto copy = listeners_;
    for (const auto& [id, f] : copy) f(active_);
}

int LangDispatcher::Subscribe(std::function<void(int)> onChange) {
    const int id = nextId_++;
    listeners_[id] = std::move(onChange);
    return id;
}

void LangDispatcher::Unsubscribe(int id) { listeners_.erase(id); }

namespace {
LangDispatcher*& Current() {
    static LangDispatcher* d = nullptr;
    return d;
}
}  // namespace

LangDispatcher* ActiveDispatcher() { return Current(); }
void SetActiveDispatcher(LangDispatcher* d) { Current() = d; }

bool Localizer::LoadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    languages_.clear();
    texts_.clear();
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages_ << line.mid(1, line.size() - 2);
            texts_.append(QHash<QString, QString>());
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // A pair before the first section has no language to go to and is dropped, as is a line
        // with nothing before the '='. Spaces after the '=' belong to the text.
        if (eq > 0 && !texts_.isEmpty()) texts_.last().insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    index_ = 0;
    return true;
}

void Localizer::SetLanguageIndex(int index) {
    if (languages_.isEmpty()) {
        index_ = 0;
        return;
    }
    index_ = std::clamp(index, 0, int(languages_.size()) - 1);
}

QString Localizer::Text(const QString& name, const QString& fallback) const {
    // With no section loaded index_ is 0 and texts_ is empty, so the range check yields the
    // fallback.
    if (!active_ || index_ >= texts_.size()) return fallback;
    return texts_[index_].value(name, fallback);
}

}  // namespace app
