#include "report/Text.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

#include "report/Render.h"

namespace report {

QString DefaultFontFamily() { return QStringLiteral("DejaVu Sans"); }

QFont MakeFont(const FontSpec& spec) {
    QFont f;
    // The letters the chosen font lacks (Chinese, among the languages a sheet prints) come from
    // the fonts after it, and the PDF embeds whichever it drew with.
    f.setFamilies({spec.family.isEmpty() ? DefaultFontFamily() : spec.family, DefaultFontFamily(),
                   QStringLiteral("WenQuanYi Micro Hei")});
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

double TextWidth(const FontSpec& spec, const QString& text) {
    return QFontMetricsF(MakeFont(spec)).horizontalAdvance(text) / 100.0;
}

double LineHeight(const FontSpec& spec) { return QFontMetricsF(MakeFont(spec)).height() / 100.0; }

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
