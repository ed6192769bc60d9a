#pragma once
// A dataset over rows held in memory, for the control and grid tests: no database needed.
// The rows are handed over as libpq results built on the client side, in portions of
// `Portion` rows (0: all at once), so that reading rows as they are shown can be watched.
#include <libpq-fe.h>

#include <QString>
#include <optional>
#include <vector>

#include "db/DataSet.h"
#include "db/Query.h"

namespace uitest {

enum Oid : unsigned { Text = 25, Numeric = 1700, Timestamp = 1114, Bytea = 17, Int4 = 23 };

class MemDataSet : public db::DataSet {
public:
    struct Col {
        QString name;
        unsigned oid;
    };
    std::vector<Col> cols;
    std::vector<std::vector<std::optional<QString>>> rows;
    int Portion = 0;
    int fetches = 0;

    MemDataSet(std::vector<Col> c, std::vector<std::vector<std::optional<QString>>> r)
        : cols(std::move(c)), rows(std::move(r)) {
        CachedUpdates = true;
        OnUpdateRecord = [](db::DataSet&, db::UpdateKind) { return true; };
    }

protected:
    void DoOpen(std::vector<Column>& columns) override {
        for (const Col& c : cols) columns.push_back({c.name.toUpper(), db::FieldTypeOfOid(c.oid), {}, -1});
        next_ = 0;
        Push();
    }
    bool DoFetch() override {
        if (next_ >= int(rows.size())) return false;
        ++fetches;
        Push();
        return true;
    }

private:
    void Push() {
        const int n = Portion > 0 ? std::min(Portion, int(rows.size()) - next_) : int(rows.size()) - next_;
        PGresult* res = PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK);
        std::vector<QByteArray> names;
        std::vector<PGresAttDesc> desc(cols.size());
        for (size_t i = 0; i < cols.size(); ++i) names.push_back(cols[i].name.toUtf8());
        for (size_t i = 0; i < cols.size(); ++i) {
            desc[i] = PGresAttDesc{};
            desc[i].name = names[i].data();
            desc[i].typid = cols[i].oid;
            desc[i].typlen = -1;
            desc[i].atttypmod = -1;
        }
        PQsetResultAttrs(res, int(cols.size()), desc.data());
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < int(cols.size()); ++c) {
                const auto& v = rows[size_t(next_ + r)][size_t(c)];
                if (v) {
                    QByteArray b = v->toUtf8();
                    PQsetvalue(res, r, c, b.data(), int(b.size()));
                } else {
                    PQsetvalue(res, r, c, nullptr, -1);
                }
            }
        next_ += n;
        AddResult(db::ResultPtr(res, PQclear));
        SetAllFetched(next_ >= int(rows.size()));
    }
    int next_ = 0;
};

}  // namespace uitest
