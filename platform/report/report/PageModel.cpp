/*
 * Fills in the texts that show page numbers and flattens a page to plain text. PageToText reads
 * each text as it stands, so such texts carry their numbers only after ResolvePageTexts has run,
 * and that needs the complete list of pages.
 */
#include "report/PageModel.h"

#include <algorithm>
#include <map>

namespace report {

void Document::ResolvePageTexts() {
    std::map<int, int> setCount;
    // Counted in a pass of its own because a set's first page already needs its total. With page
    // sets 0, 0, 1, 1, 1 the fourth page is 4 of 5 overall and 2 of 3 in its set.
    for (const Page& p : pages) ++setCount[p.pageSet];
    std::map<int, int> setSeen;
    for (size_t i = 0; i < pages.size(); ++i) {
        Page& p = pages[i];
        PageInfo info;
        info.page = int(i) + 1;
        info.pageCount = int(pages.size());
        info.groupPage = ++setSeen[p.pageSet];
        info.groupPageCount = setCount[p.pageSet];
        for (Item& item : p.items)
            if (auto* t = std::get_if<TextItem>(&item); t && t->pageText) t->text = t->pageText(info);
    }
}

QString PageToText(const Page& page) {
    struct Piece {
        double top, bottom, left;
        QString text;
    };
    std::vector<Piece> pieces;
    for (const Item& item : page.items)
        if (const auto* t = std::get_if<TextItem>(&item); t && !t->text.isEmpty())
            pieces.push_back({t->rect.top(), t->rect.bottom(), t->rect.left(), t->text});
    // Sorting by top lets the loop below compare each text with the latest row alone.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.top < b.top; });
    // Texts whose vertical middles fall inside one another's height share a row.
    std::vector<std::vector<Piece>> rows;
    for (const Piece& p : pieces) {
        const double mid = (p.top + p.bottom) / 2;
        if (!rows.empty()) {
            // The row's first text sets the band, so it cannot drift downwards: after one spanning
            // 10 to 14, a text from 12 to 16 (middle 14) joins, and one from 13 to 17 (middle 15)
            // starts a new row.
            const Piece& first = rows.back().front();
            if (mid >= first.top && mid <= first.bottom) {
                rows.back().push_back(p);
                continue;
            }
        }
        rows.push_back({p});
    }
    QStringList lines;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Piece& a, const Piece& b) { return a.left < b.left; });
        QStringList cells;
        for (const Piece& p : row) cells << p.text;
        lines << cells.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace report
