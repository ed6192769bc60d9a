#include "report/Text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QThread>
#include <cmath>
#include <utility>
#include <vector>

#include "report/Render.h"

// The resources of the faces without hinting (platform/report/CMakeLists.txt).
static void IniciaFontesRelatorio() { Q_INIT_RESOURCE(fontes_relatorio); }

namespace report {

QString DefaultFontFamily() { return QStringLiteral("DejaVu Sans"); }

QString UnhintedFamily() {
    // Registered once per process, the first time a report font is made.
    static const QString family = [] {
        IniciaFontesRelatorio();
        QString nome;
        for (const char* face : {":/report/fontes/DejaVuSans-Relatorio.ttf", ":/report/fontes/DejaVuSans-Bold-Relatorio.ttf"}) {
            QFile f(QString::fromLatin1(face));
            const int id = f.open(QIODevice::ReadOnly) ? QFontDatabase::addApplicationFontFromData(f.readAll()) : -1;
            const QStringList familias = QFontDatabase::applicationFontFamilies(id);
            if (familias.size() != 1 || (!nome.isEmpty() && nome != familias.front())) return DefaultFontFamily();
            nome = familias.front();
        }
        return nome;
    }();
    return family;
}

QFont MakeFont(const FontSpec& spec) {
    QFont f;
    QString family = spec.family.isEmpty() ? DefaultFontFamily() : spec.family;
    // The regular and bold faces are drawn from the copy without hinting; italics from the
    // installed family, which has (or synthesises) them.
    if (family == DefaultFontFamily() && !spec.italic) family = UnhintedFamily();
    // The letters the chosen font lacks (Chinese, among the languages a sheet prints) come from
    // the fonts after it, and the PDF embeds whichever it drew with.
    f.setFamilies({family, DefaultFontFamily(), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(std::max(1, int(std::lround(spec.size * kMmPerPoint * 100.0))));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    // No ligatures: a PDF reader gives back "fi" as the two letters typed, not as one sign.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

namespace {

// The metrics of each font a layout measures with, made once per thread (a report lays out
// thousands of texts in a few fonts). The main thread's go with the application object, before
// its fonts; another thread's with the thread.
std::vector<std::pair<FontSpec, QFontMetricsF>>& MetricasDaThread() {
    thread_local std::vector<std::pair<FontSpec, QFontMetricsF>> feitas;
    thread_local bool comAplicacao = false;
    if (!comAplicacao && qApp && QThread::currentThread() == qApp->thread()) {
        comAplicacao = true;
        qAddPostRoutine([] { MetricasDaThread().clear(); });
    }
    return feitas;
}

const QFontMetricsF& MetricsOf(const FontSpec& spec) {
    auto& feitas = MetricasDaThread();
    for (const auto& [s, m] : feitas)
        if (s == spec) return m;
    return feitas.emplace_back(spec, QFontMetricsF(MakeFont(spec))).second;
}

}  // namespace

double TextWidth(const FontSpec& spec, const QString& text) { return MetricsOf(spec).horizontalAdvance(text) / 100.0; }

double LineHeight(const FontSpec& spec) { return MetricsOf(spec).height() / 100.0; }

QStringList WrapText(const FontSpec& spec, const QString& text, double width) {
    QStringList out;
    const QFont font = MakeFont(spec);
    const double w = std::max(width, 0.5) * 100.0;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(w);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            out << piece;
        }
        layout.endLayout();
    }
    return out;
}

}  // namespace report
