/*
 * Keeps a query's rows in memory, moves a current row through them and writes changes back. A row
 * starts as a reference to a line of a PGresult chunk and gets a buffer of its own when values are
 * computed, read again or changed; StoredValue reads from either. Edit and Insert fill editBuf_,
 * which Post stores or Cancel drops. With CachedUpdates, posted rows wait for ApplyUpdates, then
 * CommitUpdates or CancelUpdates; otherwise Post applies them at once. The Do... methods supply
 * the rows, and NotifyLinks passes changes on to the data sources.
 */
#include "db/DataSet.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstring>
#include <limits>

#include <QDate>
#include <QTime>
#include <algorithm>

#include "core/FormatSettings.h"
#include "core/ScopeExit.h"
#include "db/DateText.h"
#include "db/detail/Texts.h"
#include "db/detail/Values.h"

namespace db {

DataSetError::~DataSetError() = default;
UpdateObject::~UpdateObject() = default;

using detail::Coerce;
using detail::NotEditing;
using detail::ParseDouble;
using detail::ParseInt;

namespace {

// Whether the local clock keeps one offset from the day's midnight to its last hour (the clock
// changes on a few days), and that offset.
bool OneOffset(const QDate& d, int& offset) {
    // Only the two ends of the day are compared. If either is not a valid local time, the day
    // counts as having no single offset; the 0 left in offset then means nothing.
    const QDateTime primeira(d, QTime(0, 0)), ultima(d, QTime(23, 0));
    const bool umSo = primeira.isValid() && ultima.isValid() && primeira.offsetFromUtc() == ultima.offsetFromUtc();
    offset = umSo ? primeira.offsetFromUtc() : 0;
    return umSo;
}

// The day's time at a fixed offset from UTC: QDateTime(d, t, Qt::OffsetFromUTC, offset), which is
// a UTC time when the offset is 0 (made here without the memory an offset's QDateTime takes).
QDateTime AtOffset(qint64 julian, int msecsOfDay, int offset) {
    constexpr qint64 kEpoch = 2440588;  // the Julian day of 1970-01-01
    // The offset is subtracted to get from local time to UTC. For 1970-01-02 00:00 at offset
    // -10800: 1 * 86400000 + 0 + 10800000 = 97200000, which is 03:00 UTC of that day.
    const qint64 msecs = (julian - kEpoch) * 86400000 + msecsOfDay - qint64(offset) * 1000;
    return offset == 0 ? QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
                       : QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offset);
}

// Two decimal digits as a number.
inline bool TwoDigits(const char* s, unsigned& v) {
    // A character below '0' wraps round to a huge unsigned number, so the one test against 10
    // refuses characters on both sides of the digits. v is written even when the result is false.
    const unsigned a = unsigned(s[0] - '0'), b = unsigned(s[1] - '0');
    v = a * 10 + b;
    return a < 10 && b < 10;
}

// A local date and time. Working out the local offset is costly (the C library consults the
// zone file on every call), so the offset is kept per date and hour.
QDateTime LocalDateTime(const QDate& d, const QTime& t) {
    struct Entry {
        qint64 key = -1;
        int offset = 0;
    };
    if (!d.isValid()) return QDateTime(d, t);  // no day to key the cache by
    // Most days have one offset from midnight to their last hour (the clock changes on a few):
    // such a day is worked out once, from its first and last hours.
    struct Dia {
        qint64 key = std::numeric_limits<qint64>::min();
        int offset = 0;
        bool umSo = false;
    };
    thread_local Dia dias[16];
    const qint64 juliano = d.toJulianDay();
    // The low four bits of the Julian day pick the slot, so 16 days in a row do not push each
    // other out; a day 16 later takes the slot over. The table belongs to the thread and needs no
    // lock.
    Dia& dia = dias[juliano & 15];
    if (dia.key != juliano) {
        dia.key = juliano;
        dia.umSo = OneOffset(d, dia.offset);
    }
    if (dia.umSo) return AtOffset(juliano, t.msecsSinceStartOfDay(), dia.offset);
    thread_local Entry cache[64];
    // Days on which the clock changes are kept by hour: 64 consecutive hours have slots of their
    // own. The key holds day and hour together, so a slot reused by another hour is noticed.
    const qint64 key = d.toJulianDay() * 24 + t.hour();
    Entry& e = cache[key & 63];
    if (e.key != key) {
        const QDateTime probe(d, QTime(t.hour(), 0));
        // A time the local clock skipped is still the wall-clock value the column holds.
        if (!probe.isValid()) return orvex::WallClock(d, t);
        // The entry is filled only after the probe proved valid. A skipped hour therefore never
        // leaves an offset behind for later calls.
        e.key = key;
        e.offset = probe.offsetFromUtc();
    }
    return QDateTime(d, t, Qt::OffsetFromUTC, e.offset);
}

// Turns the server's text into a value of the column's type. Null must be dealt with before the
// call, as StoredValue and SetReadValues do, because an empty text looks the same as a null one
// here. campo only serves the error message of a date that cannot be read.
QVariant FromText(const char* s, int len, FieldType type, bool dayFirst, const QString& campo) {
    switch (type) {
        case FieldType::Integer:
            return QVariant(int(ParseInt(s, len)));
        case FieldType::LargeInt:
            return QVariant(qlonglong(ParseInt(s, len)));
        case FieldType::Float:
            return QVariant(ParseDouble(s, len));
        case FieldType::Boolean:
            return QVariant(len > 0 && (s[0] == 't' || s[0] == '1'));
        case FieldType::DateTime:
            return QVariant(TimestampOfText(s, len, dayFirst, campo));
        case FieldType::Time: {
            // "HH:mm:ss" and a fraction (its milliseconds are kept; the server's text keeps the rest).
            const QString t = QString::fromLatin1(s, len);
            QTime v = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
            if (v.isValid() && t.size() > 9 && t[8] == QLatin1Char('.')) {
                int ms = 0, digits = 0;
                // At most three digits are taken, then padded to milliseconds: ".25" gives 25
                // after two digits and 250 after the padding, while ".1239" gives 123.
                for (int i = 9; i < t.size() && t[i].isDigit() && digits < 3; ++i, ++digits) ms = ms * 10 + t[i].digitValue();
                for (; digits < 3; ++digits) ms *= 10;
                v = v.addMSecs(ms);
            }
            return QVariant(v);
        }
        case FieldType::Blob: {
            size_t n = 0;
            // The function takes no length, so s must end in a zero byte, as the texts of a
            // PGresult and of a QByteArray do. It allocates the result, which is copied into b
            // before PQfreemem releases it.
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
            QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(n));
            PQfreemem(raw);
            return QVariant(b);
        }
        default:
            return QVariant(QString::fromUtf8(s, len));
    }
}

bool ValuesMatch(FieldType type, const QVariant& stored, const QVariant& wanted, int options) {
    const bool sNull = !stored.isValid() || stored.isNull();
    const bool wNull = !wanted.isValid() || wanted.isNull();
    // Null matches null and nothing else, whatever the options say.
    if (sNull || wNull) return sNull && wNull;
    switch (type) {
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::LargeInt: {
            bool ok = false;
            // A wanted value that does not convert to a number matches no row, rather than being
            // taken for 0.
            const double w = Coerce(FieldType::Float, wanted).toDouble(&ok);
            return ok && stored.toDouble() == w;
        }
        case FieldType::DateTime:
            return stored.toDateTime() == Coerce(FieldType::DateTime, wanted).toDateTime();
        default: {
            const QString s = stored.toString();
            const QString w = wanted.toString();
            const Qt::CaseSensitivity cs =
                (options & DataSet::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // The options act on this branch only: numbers and dates are compared whole. With
            // PartialKey, the wanted "ab" finds a stored "abc".
            if (options & DataSet::PartialKey) return s.startsWith(w, cs);
            return s.compare(w, cs) == 0;
        }
    }
}

// Versions of the lists of fields are unique in the process: a dataset made where another one
// lived never shows that one's version.
unsigned NextFieldsVersion() {
    // Atomic, so that datasets on different threads cannot be given the same number.
    static std::atomic<unsigned> versao{0};
    return ++versao;
}

// Whether the server's text of a time of day or a timestamp has a fraction of a second beyond
// the milliseconds a QTime holds.
bool BeyondMilliseconds(const QByteArray& text) {
    int colon = text.lastIndexOf(':');
    if (colon < 0) return false;
    // The search starts behind the last colon, so the dots of a date such as 05.03.2024 are not
    // taken for the start of a fraction.
    const int dot = text.indexOf('.', colon);
    if (dot < 0) return false;
    // dot + 4 is the fourth digit of the fraction. ".123400" answers true because of the 4;
    // ".123000" answers false, as its milliseconds say it all. A zone's sign ends the loop.
    for (int i = dot + 4; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (text[i] != '0') return true;
    return false;
}

}  // namespace

// Text of a date or timestamp as the server writes it in the session's DateStyle. The special
// values "infinity" and "-infinity" stand for no date the module can work with: refused by name.
QDateTime TimestampOfText(const char* s, int len, bool dayFirst, const QString& campo) {
    const DateText t = ParseDateText(std::string_view(s, size_t(len)), dayFirst);
    switch (t.kind) {
        case DateText::Kind::Value:
            return LocalDateTime(t.date, t.time);
        case DateText::Kind::PlusInfinity:
        case DateText::Kind::MinusInfinity:
            throw orvex::EConvertError(QStringLiteral("O campo '%1' contém a data '%2', que não pode ser lida como data.")
                                           .arg(campo, QString::fromLatin1(s, len)));
        // A text that holds no date becomes an invalid QDateTime instead of an error.
        default:
            return {};
    }
}

bool DataSet::IsoTimestamp(const char* s, int len, qint64& julian, int& msecs, int& offset) const {
    // "YYYY-MM-DD", or with " HH:MM:SS", a fraction and a zone's offset (skipped, as the general
    // reading does); anything else (an era, a year of more digits, another DateStyle) is not.
    if (len != 10 && len < 19) return false;
    const auto digit = [s](int i) { return unsigned(s[i] - '0'); };
    const auto two = [s](int i, unsigned& v) { return TwoDigits(s + i, v); };
    if (s[4] != '-' || s[7] != '-') return false;
    IsoDays& days = isoDays_;
    // Neighbouring rows often share a day, so the last date's ten characters are kept, and an
    // equal text skips parsing. isoDays_ changes here although the method is const.
    if (std::memcmp(days.text, s, 10) != 0) {
        unsigned y1, y2, m, d;
        if (!two(0, y1) || !two(2, y2) || !two(5, m) || !two(8, d)) return false;
        const int year = int(y1 * 100 + y2);
        if (year <= 0) return false;
        const QDate date(year, int(m), int(d));
        if (!date.isValid()) return false;
        const qint64 j = date.toJulianDay();
        // A second table, by Julian day, saves working out the offset again when the dates
        // alternate. Years from 1 on have positive Julian days, so the cast to size_t keeps the
        // number.
        IsoDays::Day& day = days.days[size_t(j) % std::size(days.days)];
        if (day.julian != j) {
            day.julian = j;
            day.oneOffset = OneOffset(date, day.offset);
        }
        // Text and day are stored together and only after every check passed, so a refused text
        // leaves the previous pair intact.
        std::memcpy(days.text, s, 10);
        days.last = day;
    }
    // On a day when the clock changes the offset depends on the hour. The caller then falls back
    // on TimestampOfText, which looks it up by hour.
    if (!days.last.oneOffset) return false;
    msecs = 0;
    if (len > 10) {
        unsigned h, mi, se;
        if (s[10] != ' ' || s[13] != ':' || s[16] != ':' || !two(11, h) || !two(14, mi) || !two(17, se) || h > 23 ||
            mi > 59 || se > 59)
            return false;
        // For 01:02:03 this is ((1 * 60 + 2) * 60 + 3) * 1000 = 3723000.
        msecs = int(((h * 60 + mi) * 60 + se) * 1000);
        int i = 19;
        if (i < len && s[i] == '.') {
            int digits = 0, ms = 0;
            // Digits past the third are counted but not used: ".123456" gives 123. The count also
            // tells a bare dot, which is refused, from a short fraction such as ".5", which is
            // padded to 500.
            for (++i; i < len && digit(i) < 10; ++i, ++digits)
                if (digits < 3) ms = ms * 10 + int(digit(i));
            if (digits == 0) return false;
            for (; digits < 3; ++digits) ms *= 10;
            msecs += ms;
        }
        // The zone's digits are stepped over, not applied: the result shows the clock time as
        // written, with the local offset of that day.
        if (i < len && (s[i] == '+' || s[i] == '-')) {
            int k = i + 1;
            while (k < len && (digit(k) < 10 || s[k] == ':')) ++k;
            if (k == i + 1) return false;
            i = k;
        }
        // Whatever is left over, such as " BC", sends the text to the general reading.
        if (i != len) return false;
    }
    // julian and offset are set only on success, while msecs may already have been overwritten
    // when the answer is false. The caller must not use any of the three then.
    julian = days.last.julian;
    offset = days.last.offset;
    return true;
}

QDateTime DataSet::Timestamp(const char* s, int len, const QString& campo) const {
    qint64 julian;
    int msecs, offset;
    // The usual ISO form is read straight from the characters. Other texts, among them "infinity"
    // and dates on which the clock changes, take the slower route.
    if (IsoTimestamp(s, len, julian, msecs, offset)) return AtOffset(julian, msecs, offset);
    return TimestampOfText(s, len, dayFirst_, campo);
}

DataSet::DataSet() = default;

DataSet::~DataSet() {
    // Works on a copy, so the loop stays valid if a source takes itself off sources_ while being
    // detached.
    const std::vector<DataSource*> sources = sources_;
    for (DataSource* s : sources) s->SetDataSet(nullptr);
}

void DataSet::DetachDatabase(Database*) {}

// A name as the field has it is found in the table of names (a dataset's fields are told apart
// without regard to case, so that it is the one the search without case would find); another
// spelling of it by the comparison without case.
Field* DataSet::FindField(const QString& name) const {
    // The table is rebuilt on the first search after the list of fields changed. It holds bare
    // pointers into fields_, so code that changes the list must also take a new version, as
    // AddField and BindFields do.
    if (namesVersion_ != fieldsVersion_) {
        byName_.clear();
        for (const auto& f : fields_) byName_.insert(f->name_, f.get());
        namesVersion_ = fieldsVersion_;
    }
    if (const auto i = byName_.constFind(name); i != byName_.constEnd()) return *i;
    for (const auto& f : fields_)
        if (f->name_.compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field& DataSet::FieldByName(const QString& name) const {
    Field* f = FindField(name);
    if (!f)
        throw DataSetError(QStringLiteral("%1: Campo '%2' não encontrado.").arg(Name.isEmpty() ? QStringLiteral("DataSet") : Name, name));
    return *f;
}

Field& DataSet::AddField(const QString& name, FieldType type, FieldKind kind) {
    // A name that exists in any spelling returns the present field, now marked as declared so that
    // BindFields keeps it. The type and kind passed in are ignored in that case.
    if (Field* f = FindField(name)) {
        f->persistent_ = true;
        return *f;
    }
    fieldsVersion_ = NextFieldsVersion();
    fields_.push_back(std::make_unique<Field>(this, name, type, kind));
    fields_.back()->index_ = int(fields_.size()) - 1;
    fields_.back()->persistent_ = true;
    if (kind == FieldKind::Calculated) hasCalc_ = true;
    return *fields_.back();
}

void DataSet::BindFields(const std::vector<Column>& columns) {
    // Declared fields first, in their order; then one field per result column, reusing the
    // field of the same name from the last open. Fields of an earlier result that the new
    // one lacks leave the list but stay alive (a control may still hold them).
    std::vector<std::unique_ptr<Field>> next;
    std::vector<std::unique_ptr<Field>> old;
    for (auto& f : fields_) {
        // -1 means no column: a declared field that the new result lacks reads as null in
        // StoredValue.
        f->column_ = -1;
        (f->persistent_ ? next : old).push_back(std::move(f));
    }
    auto take = [](std::vector<std::unique_ptr<Field>>& from, const QString& name) -> std::unique_ptr<Field> {
        // Entries already taken are left as null pointers in the vector, hence the test of f
        // before its name is read.
        for (auto& f : from)
            if (f && f->name_.compare(name, Qt::CaseInsensitive) == 0) return std::move(f);
        return nullptr;
    };
    for (int c = 0; c < int(columns.size()); ++c) {
        Field* f = nullptr;
        for (auto& p : next)
            if (p->name_.compare(columns[c].name, Qt::CaseInsensitive) == 0) {
                f = p.get();
                break;
            }
        if (f) {
            if (f->column_ >= 0) continue;  // a repeated column name: the first one binds
            // A declared type wins over the column's, and StoredValue converts between the two. A
            // field merely reused from the last open takes the new column's type instead, below.
            if (f->type_ == FieldType::Unknown) f->type_ = columns[c].type;
        } else {
            std::unique_ptr<Field> reuse = take(old, columns[c].name);
            if (!reuse) reuse = std::make_unique<Field>(this, columns[c].name, columns[c].type);
            reuse->type_ = columns[c].type;
            next.push_back(std::move(reuse));
            f = next.back().get();
        }
        // A calculated field that shares its name with a column stays unbound, so its value still
        // comes from OnCalcFields.
        if (f->kind_ == FieldKind::Data) f->column_ = c;
        f->written_ = columns[c].written;
    }
    for (auto& f : old)
        if (f) {
            // Index -1 marks the field as out of the list, and ServerTextOf refuses it. The object
            // itself moves to retired_, so pointers to it remain valid.
            f->index_ = -1;
            retired_.push_back(std::move(f));
        }
    fields_ = std::move(next);
    // The new version makes FindField drop its table, which may still point to retired fields.
    fieldsVersion_ = NextFieldsVersion();
    for (int i = 0; i < int(fields_.size()); ++i) fields_[i]->index_ = i;
    // Both lists follow the result's columns, not the fields: they are read with column_, never
    // with index_.
    colTypes_.clear();
    colMods_.clear();
    for (const Column& c : columns) {
        colTypes_.push_back(c.type);
        colMods_.push_back(c.modifier);
    }
}

void DataSet::AddResult(ResultPtr res, int rows) {
    // A negative count takes the whole result; otherwise at most that many rows from its start.
    const int n = rows < 0 ? PQntuples(res.get()) : std::min(rows, PQntuples(res.get()));
    // Rows name their result by its position in chunks_, so a chunk cannot be removed on its own.
    // Rows and chunks are cleared together.
    const int chunk = int(chunks_.size());
    chunks_.push_back(std::move(res));
    rows_.reserve(rows_.size() + size_t(n));
    for (int i = 0; i < n; ++i) {
        Row r;
        r.id = nextId_++;
        r.chunk = chunk;
        r.index = i;
        rows_.push_back(std::move(r));
    }
    // On a first open the rows arrive before any field is bound, and nothing can be computed yet;
    // Open does it after BindFields.
    if (hasCalc_ && !fields_.empty()) {
        for (size_t i = rows_.size() - size_t(n); i < rows_.size(); ++i) {
            Row& r = rows_[i];
            Materialize(r);
            ComputeCalcFields(r.buf->cur);
        }
    }
}

// Adds chosen rows of a result, at either end of the list. The result joins chunks_ before the
// loop because Materialize reads the values through it.
void DataSet::AddResultRows(ResultPtr res, const std::vector<int>& indices, bool atStart) {
    const int chunk = int(chunks_.size());
    chunks_.push_back(std::move(res));
    std::vector<Row> added(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        added[i].id = nextId_++;
        added[i].chunk = chunk;
        added[i].index = indices[i];
        if (hasCalc_ && !fields_.empty()) {
            Materialize(added[i]);
            ComputeCalcFields(added[i].buf->cur);
        }
    }
    rows_.insert(atStart ? rows_.begin() : rows_.end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    // Rows put in front push the current one back: with cur_ at 3 and 50 rows added, the same row
    // is now at 53.
    if (atStart && cur_ >= 0) cur_ += int(added.size());
}

// First half of a replacement: the caller then adds the new rows and ends with RowsReplacedDone,
// which sets the current row and tells the links. Until then there is no current row.
void DataSet::ReplaceRows() {
    rows_.clear();
    chunks_.clear();
    deleted_.clear();
    cur_ = -1;
}

void DataSet::RowsReplacedDone() {
    // AddResult and AddResultRows may have computed these values already; only rows still without
    // a buffer are done here.
    if (hasCalc_)
        for (Row& r : rows_)
            if (!r.buf) {
                Materialize(r);
                ComputeCalcFields(r.buf->cur);
            }
    cur_ = rows_.empty() ? -1 : 0;
    NotifyLinks([](DataLink& l) { l.RowsReplaced(); });
}

QVariant DataSet::StoredValue(const Row& r, int field) const {
    // Once a row has a buffer, its result is no longer consulted. A field added after the buffer
    // was made lies past its end and reads as null.
    if (r.buf) return field < int(r.buf->cur.size()) ? r.buf->cur[field] : QVariant();
    const Field& f = *fields_[field];
    if (f.column_ < 0 || r.chunk < 0) return {};
    const PGresult* res = chunks_[size_t(r.chunk)].get();
    if (PQgetisnull(res, r.index, f.column_)) return {};
    const char* s = PQgetvalue(res, r.index, f.column_);
    const int len = PQgetlength(res, r.index, f.column_);
    const FieldType ct = colTypes_[f.column_];
    QVariant v;
    switch (ct) {
        case FieldType::String:
        case FieldType::Memo:
            // An empty text reads as null, so the two look alike in the value. ServerTextOf still
            // tells them apart.
            if (len == 0) return {};
            v = detail::TextInto(f.text_, s, len);
            break;
        case FieldType::DateTime:
            v = Timestamp(s, len, f.FieldName());
            break;
        default:
            v = FromText(s, len, ct, dayFirst_, f.FieldName());
    }
    if (f.type_ != ct) v = Coerce(f.type_, v);
    return v;
}

QVariant DataSet::OriginalValue(const Row& r, int field) const {
    // Rows with a change pending answer with the values from before it; for the others, the stored
    // value is the original.
    if (r.buf && r.buf->hasOld) return field < int(r.buf->old.size()) ? r.buf->old[field] : QVariant();
    return StoredValue(r, field);
}

void DataSet::Materialize(Row& r) const {
    // A buffer that exists may hold changes the result does not have, so it is never rebuilt from
    // it.
    if (r.buf) return;
    auto buf = std::make_unique<RowBuf>();
    buf->cur = RowValues(r);  // read before the buffer exists: values still come from the result
    r.buf = std::move(buf);
}

std::vector<QVariant> DataSet::RowValues(const Row& r) const {
    std::vector<QVariant> v(fields_.size());
    for (int i = 0; i < int(fields_.size()); ++i) v[i] = StoredValue(r, i);
    return v;
}

QVariant DataSet::ValueAt(int row, int field) const {
    // While a row is being edited its new values live in editBuf_ only. The stored row keeps the
    // old ones until Post, which is what lets Cancel simply drop the buffer.
    if (row == cur_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert)) return editBuf_[field];
    if (row < 0 || row >= int(rows_.size()) || field < 0 || field >= int(fields_.size())) return {};
    return StoredValue(rows_[row], field);
}

bool DataSet::ServerTextOf(const Row& r, const Field& f, ServerValue& out) const {
    if (f.owner_ != this || f.index_ < 0) return false;
    // A text noted by SetReadValues is newer than the one in the result, so it is looked up first.
    if (r.buf)
        if (auto it = r.buf->read.find(f.index_); it != r.buf->read.end()) {
            out = it->second;
            return true;
        }
    if (r.chunk < 0 || f.column_ < 0) return false;
    const PGresult* res = chunks_[size_t(r.chunk)].get();
    out.null = PQgetisnull(res, r.index, f.column_);
    out.text = out.null ? QByteArray() : QByteArray(PQgetvalue(res, r.index, f.column_), PQgetlength(res, r.index, f.column_));
    return true;
}

bool DataSet::Typed(const Row& r, int field) const {
    // The flags may be missing or shorter than the list of fields; a field without a flag counts
    // as not changed.
    return r.buf && field >= 0 && field < int(r.buf->typed.size()) && r.buf->typed[size_t(field)];
}

bool DataSet::ReadServerValue(const Field& f, ServerValue& out) const {
    // While a row is being applied, questions are about that row: ApplyUpdates goes through the
    // rows without moving the current one.
    const Row* r = applyRow_ ? applyRow_ : (cur_ >= 0 && cur_ < int(rows_.size()) ? &rows_[size_t(cur_)] : nullptr);
    return r && ServerTextOf(*r, f, out);
}

// Hands out the server's own text of an unchanged field where the held value would lose part of
// it. A time of 10:00:00.123456 is held as 10:00:00.123, so that value would no longer equal the
// stored one. Inserted rows, changed fields and nulls answer false, and the held value serves.
bool DataSet::UntouchedServerValue(const Field& f, ServerValue& out) const {
    const Row* r = applyRow_ ? applyRow_ : (cur_ >= 0 && cur_ < int(rows_.size()) ? &rows_[size_t(cur_)] : nullptr);
    if (!r || f.kind_ != FieldKind::Data || r->status == UpdateStatus::Inserted || Typed(*r, f.index_) ||
        !ServerTextOf(*r, f, out))
        return false;
    if (out.null) return false;
    const FieldType ct = f.column_ >= 0 && f.column_ < int(colTypes_.size()) ? colTypes_[size_t(f.column_)] : f.type_;
    switch (ct) {
        case FieldType::Float:
            return true;  // its digits as stored, "1.020" too
        case FieldType::DateTime:
        case FieldType::Time:
            return BeyondMilliseconds(out.text);
        case FieldType::String:
        case FieldType::Memo:
            return out.text.isEmpty();  // '' is not the null an empty value binds as
        default:
            return false;
    }
}

// Puts values just read from the server into the current row, outside any edit. Both forms are
// kept: the converted value in cur and the exact text in read. The changed mark is cleared, so
// UntouchedServerValue may use that text again.
void DataSet::SetReadValues(const std::vector<std::pair<int, ServerValue>>& values) {
    CheckActive();
    if (cur_ < 0 || cur_ >= int(rows_.size())) return;
    Row& r = rows_[size_t(cur_)];
    Materialize(r);
    for (const auto& [field, value] : values) {
        if (field < 0 || field >= int(fields_.size())) continue;
        const Field& f = *fields_[size_t(field)];
        const FieldType ct = f.column_ >= 0 ? colTypes_[size_t(f.column_)] : f.type_;
        QVariant v;
        // An empty text becomes null in the value, as in StoredValue; the text noted below still
        // shows it was empty.
        if (!value.null && !((ct == FieldType::String || ct == FieldType::Memo) && value.text.isEmpty())) {
            v = FromText(value.text.constData(), int(value.text.size()), ct, dayFirst_, f.FieldName());
            if (f.type_ != ct) v = Coerce(f.type_, v);
        }
        r.buf->cur[size_t(field)] = v;
        r.buf->read[field] = value;
        if (field < int(r.buf->typed.size())) r.buf->typed[size_t(field)] = 0;
    }
    if (hasCalc_) ComputeCalcFields(r.buf->cur);
    NotifyDataChanged();
}

void DataSet::CheckStorable(const Field& f, const QVariant& v) const {
    if (!v.isValid() || v.isNull() || f.kind_ != FieldKind::Data) return;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // PostgreSQL cannot store code 0 in a text, so it is refused here with the field's label.
        if (s.contains(QChar(0)))
            throw orvex::EConvertError(
                QStringLiteral("O campo '%1' não aceita o caractere nulo (código 0) no texto. Por favor verifique.")
                    .arg(f.Label()));
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            // A character outside the basic plane takes two units, high then low, and both are
            // stepped over. Any half found alone has no UTF-8 form and is refused.
            const bool par = c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
            if (par) {
                ++i;
                continue;
            }
            if (c.isSurrogate())
                throw orvex::EConvertError(
                    QStringLiteral("O campo '%1' contém um caractere inválido (metade de um par UTF-16). Por favor verifique.")
                        .arg(f.Label()));
        }
        return;
    }
    // A fraction of a second the column does not keep would be rounded, 23:59:59.999 to the next day.
    const int mod = f.column_ >= 0 && f.column_ < int(colMods_.size()) ? colMods_[size_t(f.column_)] : -1;
    const FieldType ct = f.column_ >= 0 && f.column_ < int(colTypes_.size()) ? colTypes_[size_t(f.column_)] : f.type_;
    // A modifier of -1 sets no limit, and from 3 digits on each millisecond fits. Only 0, 1 and 2
    // can lose something.
    if ((ct == FieldType::DateTime || ct == FieldType::Time) && mod >= 0 && mod < 3) {
        const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
        // The smallest step the column keeps, in milliseconds. With one digit the step is 100:
        // .200 passes, while .250 leaves 50 and is refused.
        const int passo = mod == 0 ? 1000 : mod == 1 ? 100 : 10;
        if (t.isValid() && t.msec() % passo != 0)
            throw orvex::EConvertError(QStringLiteral("O campo '%1' não guarda frações de segundo como as de %2: a hora "
                                                      "seria arredondada. Por favor verifique.")
                                           .arg(f.Label(), t.toString(QStringLiteral("HH:mm:ss.zzz"))));
    }
}

const ServerValue* DataSet::WrittenServerValue(const QString& column) const {
    const Row* r = applyRow_ ? applyRow_ : (cur_ >= 0 && cur_ < int(rows_.size()) ? &rows_[size_t(cur_)] : nullptr);
    if (!r || !r->buf) return nullptr;
    // Column names are kept in upper case by each method that stores them, so any spelling finds
    // the value. The pointer leads into the row's own map and must not be kept past a change to
    // it.
    auto it = r->buf->written.find(column.toUpper());
    return it == r->buf->written.end() ? nullptr : &it->second;
}

// Values noted while a row is applied stay pending, because the transaction may still be undone.
// TakePending later moves them to written or drops them.
void DataSet::NoteWritten(ServerValues values) {
    if (!applyRow_) return;
    Materialize(*applyRow_);
    RowBuf& b = *applyRow_->buf;
    for (auto& [column, value] : values) b.pending[column.toUpper()] = std::move(value);
    b.hasPending = true;
}

// For values that arrive after the row was applied. The row is remembered by id, not by address,
// since rows_ may grow or shift in between; if it is gone by then, the values are dropped. When
// Post applies at once, its temporary row carries the real row's id, so the values reach the real
// one. The returned function uses this dataset, which must outlive it.
std::function<void(ServerValues)> DataSet::NoteWrittenLater() {
    if (!applyRow_) return [](ServerValues) {};
    const Bookmark id = applyRow_->id;
    return [this, id](ServerValues values) {
        for (Row& r : rows_)
            if (r.id == id) {
                Materialize(r);
                for (auto& [column, value] : values) r.buf->pending[column.toUpper()] = std::move(value);
                r.buf->hasPending = true;
                return;
            }
    };
}

void DataSet::SetWrittenValues(ServerValues values) {
    if (cur_ < 0 || cur_ >= int(rows_.size())) return;
    Row& r = rows_[size_t(cur_)];
    Materialize(r);
    // Anything still pending is older than these values and must not overwrite them at a later
    // commit.
    TakePending(*r.buf, false);
    for (auto& [column, value] : values) r.buf->written[column.toUpper()] = std::move(value);
}

// Settles the pending values: keep moves them over the written ones once the write is final,
// otherwise they are dropped.
void DataSet::TakePending(RowBuf& b, bool keep) {
    if (keep)
        for (auto& [column, value] : b.pending) b.written[column] = std::move(value);
    b.pending.clear();
    b.hasPending = false;
}

QVariant DataSet::ApplyValue(int field, bool old) const {
    if (!applyRow_) return {};
    return old ? OriginalValue(*applyRow_, field) : StoredValue(*applyRow_, field);
}

// Runs OnCalcFields for one row, which need not be the current one. The handler works on a copy
// reached through calcValues_, and only calculated fields are copied back, so a data field it sets
// does not change the row. State and pointer are put back even when the handler raises. values
// must have one entry per field.
void DataSet::ComputeCalcFields(std::vector<QVariant>& values) {
    if (!OnCalcFields) return;
    const DataSetState saved = state_;
    std::vector<QVariant>* savedCalc = calcValues_;
    std::vector<QVariant> scratch = values;
    calcValues_ = &scratch;
    state_ = DataSetState::CalcFields;
    try {
        OnCalcFields(*this);
    } catch (...) {
        state_ = saved;
        calcValues_ = savedCalc;
        throw;
    }
    state_ = saved;
    calcValues_ = savedCalc;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->kind_ == FieldKind::Calculated) values[i] = scratch[i];
}

void DataSet::CheckActive() const {
    if (state_ == DataSetState::Inactive)
        throw DataSetError(QStringLiteral("%1: Operação não permitida em um conjunto de dados fechado.")
                               .arg(Name.isEmpty() ? QStringLiteral("DataSet") : Name));
}

void DataSet::CheckBrowseMove() {
    CheckActive();
    // Leaving a row being edited posts it. If Post raises, the caller's move does not take place
    // and the edit stays open.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
}

void DataSet::NotifyLinks(const std::function<void(DataLink&)>& f) {
    if (sources_.empty()) return;
    // While controls are disabled the single calls are not stored, only the fact that there was
    // one. EnableControls makes up for them with one full round.
    if (disabled_ > 0) {
        pendingNotify_ = true;
        return;
    }
    // A link may attach or detach a source while being told; the copy keeps the loop valid.
    const std::vector<DataSource*> sources = sources_;
    for (DataSource* s : sources) s->Notify(f);
}

void DataSet::NotifyDataChanged(bool scrolled) {
    if (sources_.empty()) return;
    NotifyLinks([scrolled](DataLink& l) { scrolled ? l.DataSetScrolled() : l.DataSetChanged(); });
    if (disabled_ == 0)
        for (DataSource* s : std::vector<DataSource*>(sources_))
            if (s->OnDataChange && s->Enabled) s->OnDataChange(*s, nullptr);
}

void DataSet::NotifyState() {
    NotifyLinks([](DataLink& l) { l.EditingChanged(); });
    if (disabled_ == 0)
        for (DataSource* s : std::vector<DataSource*>(sources_))
            if (s->OnStateChange && s->Enabled) s->OnStateChange(*s);
}

void DataSet::NotifyField(Field* f) {
    NotifyLinks([f](DataLink& l) { l.RecordChanged(f); });
    if (disabled_ == 0)
        for (DataSource* s : std::vector<DataSource*>(sources_))
            if (s->OnDataChange && s->Enabled) s->OnDataChange(*s, f);
}

void DataSet::RefreshControls() {
    NotifyLinks([](DataLink& l) { l.RecordChanged(nullptr); });
}

void DataSet::EnableControls() {
    // Calls may be nested, and only the last one wakes the controls. A call too many leaves the
    // count at 0.
    if (disabled_ > 0) --disabled_;
    if (disabled_ == 0 && pendingNotify_) {
        // Cleared before the round starts, so a change made by a link during it is noted afresh if
        // controls are disabled again.
        pendingNotify_ = false;
        NotifyLinks([](DataLink& l) {
            l.ActiveChanged();
            l.LayoutChanged();
            l.DataSetChanged();
            l.EditingChanged();
        });
        for (DataSource* s : std::vector<DataSource*>(sources_))
            if (s->OnDataChange && s->Enabled) s->OnDataChange(*s, nullptr);
    }
}

void DataSet::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    std::vector<Column> columns;
    rows_.clear();
    chunks_.clear();
    deleted_.clear();
    // Set before DoOpen, so that a dataset reading in portions can clear these marks there.
    allFetched_ = true;
    allFetchedBefore_ = true;
    DoOpen(columns);
    // The rows were added before the fields were bound: bind, then build calculated values.
    BindFields(columns);
    if (hasCalc_)
        for (Row& r : rows_) {
            // A buffer made while rows were being added follows the fields of the previous open.
            // It is thrown away so that the values are read by the new positions.
            r.buf.reset();
            Materialize(r);
            ComputeCalcFields(r.buf->cur);
        }
    state_ = DataSetState::Browse;
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    NotifyLinks([](DataLink& l) {
        l.ActiveChanged();
        l.LayoutChanged();
        l.DataSetChanged();
    });
    if (AfterOpen) AfterOpen(*this);
    if (AfterScroll) AfterScroll(*this);
    NotifyLinks([](DataLink& l) { l.Opened(); });
}

void DataSet::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    // Sent while the rows are still there, so links can look at them a last time. After this an
    // open edit and cached updates are dropped, not written.
    NotifyLinks([](DataLink& l) { l.Closing(); });
    editBuf_.clear();
    insertedRow_ = false;
    DoClose();
    rows_.clear();
    chunks_.clear();
    deleted_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    allFetched_ = true;
    allFetchedBefore_ = true;
    state_ = DataSetState::Inactive;
    modified_ = false;
    NotifyLinks([](DataLink& l) {
        l.ActiveChanged();
        l.LayoutChanged();
        l.DataSetChanged();
    });
    if (AfterClose) AfterClose(*this);
}

void DataSet::BeginRefresh() {
    rows_.clear();
    chunks_.clear();
    deleted_.clear();
}

void DataSet::Refresh() {
    CheckBrowseMove();
    // The place is kept by row number, not by record: rows added or removed on the server may put
    // another record there.
    const int keep = cur_;
    DoClose();
    std::vector<Column> columns;
    BeginRefresh();
    allFetched_ = true;
    allFetchedBefore_ = true;
    DoOpen(columns);
    BindFields(columns);
    if (hasCalc_)
        for (Row& r : rows_) {
            Materialize(r);
            ComputeCalcFields(r.buf->cur);
        }
    EnsureFetched(keep);
    // With keep at 10 and only 5 rows left, the last one, 4, becomes current. With keep at -1, the
    // first row does if there is one.
    cur_ = rows_.empty() ? -1 : std::clamp(keep, 0, int(rows_.size()) - 1);
    bof_ = cur_ <= 0;
    eof_ = rows_.empty();
    NotifyLinks([](DataLink& l) {
        l.LayoutChanged();
        l.DataSetChanged();
    });
}

bool DataSet::FetchMore() {
    if (allFetched_ || !Active()) return false;
    const size_t before = rows_.size();
    // The last portion may bring rows and also report the end, so the answer depends on the number
    // of rows and not on DoFetch's result.
    if (!DoFetch()) allFetched_ = true;
    if (rows_.size() != before) NotifyLinks([](DataLink& l) { l.LayoutChanged(); });
    return rows_.size() != before;
}

void DataSet::DoFetchAll() {
    while (!allFetched_ && DoFetch()) {
    }
}

void DataSet::DoFetchAllPrior() {
    while (!allFetchedBefore_ && DoFetchPrior()) {
    }
}

void DataSet::FetchAll() {
    if (!Active()) return;
    // Earlier portions come first and are announced with their count, because they shift the
    // position of each row already held. Later portions only extend the list.
    if (!allFetchedBefore_) {
        const size_t before = rows_.size();
        DoFetchAllPrior();
        allFetchedBefore_ = true;
        const int n = int(rows_.size() - before);
        if (n > 0) NotifyLinks([n](DataLink& l) { l.RowsInsertedAtStart(n); });
    }
    if (allFetched_) return;
    const size_t before = rows_.size();
    DoFetchAll();
    allFetched_ = true;
    if (rows_.size() != before) NotifyLinks([](DataLink& l) { l.LayoutChanged(); });
}

bool DataSet::FetchPrior() {
    if (allFetchedBefore_ || !Active()) return false;
    const size_t before = rows_.size();
    if (!DoFetchPrior()) allFetchedBefore_ = true;
    const int n = int(rows_.size() - before);
    if (n > 0) NotifyLinks([n](DataLink& l) { l.RowsInsertedAtStart(n); });
    return n > 0;
}

bool DataSet::EnsureFetched(int index) {
    // FetchMore answers false when a portion brought no rows; stopping then keeps the loop from
    // running forever.
    while (index >= int(rows_.size()) && !allFetched_)
        if (!FetchMore()) break;
    return index < int(rows_.size());
}

bool DataSet::IsEmpty() const { return rows_.empty(); }

int DataSet::RecordCount() {
    if (!Active()) return 0;
    // Counting reads every remaining row, which can be costly on a large result.
    FetchAll();
    return int(rows_.size());
}

void DataSet::DoScroll(int index) {
    // The handler still sees the old row, and raising from it prevents the move. The callers set
    // bof_ and eof_ after this returns.
    if (BeforeScroll) BeforeScroll(*this);
    cur_ = index;
    NotifyDataChanged(true);
    if (AfterScroll) AfterScroll(*this);
}

void DataSet::First() {
    CheckBrowseMove();
    // DoFetchFirst may jump to the start without reading what lies between. It is not asked while
    // updates are pending, because exchanging the held rows would lose them; then everything is
    // read. Last does the same at the other end.
    if (!allFetchedBefore_ && (UpdatesPending() || !DoFetchFirst())) FetchAll();
    if (!rows_.empty()) DoScroll(0);
    bof_ = true;
    eof_ = rows_.empty();
}

void DataSet::Last() {
    CheckBrowseMove();
    if (!allFetched_ && (UpdatesPending() || !DoFetchLast())) FetchAll();
    if (!rows_.empty()) DoScroll(int(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.empty();
}

void DataSet::Next() {
    // The common move first: browsing, the next row already read, nothing to run or tell.
    if (state_ == DataSetState::Browse && cur_ + 1 < int(rows_.size()) && sources_.empty() && !BeforeScroll &&
        !AfterScroll) {
        ++cur_;
        bof_ = eof_ = false;
        return;
    }
    CheckBrowseMove();
    // eof_ comes on only when a step finds no further row, and cur_ stays on the last one. A loop
    // that runs until the end therefore sees that row once.
    if (EnsureFetched(cur_ + 1)) {
        DoScroll(cur_ + 1);
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void DataSet::Prior() {
    CheckBrowseMove();
    // A portion read in front moves cur_ up from 0, so the test below finds a row to step back to.
    if (cur_ == 0 && !allFetchedBefore_) FetchPrior();
    if (cur_ > 0) {
        DoScroll(cur_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

int DataSet::MoveBy(int distance) {
    CheckBrowseMove();
    // Back past the first row held: the portions before it are read (each shifts the row).
    while (distance < 0 && cur_ + distance < 0 && !allFetchedBefore_)
        if (!FetchPrior()) break;
    int target = cur_ + distance;
    if (distance > 0) EnsureFetched(target);
    // The move is cut off at the ends, and the flags tell so. With 10 rows, all read, MoveBy(5)
    // from row 7 aims at 12, lands on 9, returns 2 and sets eof_.
    target = std::clamp(target, 0, std::max(0, int(rows_.size()) - 1));
    const int moved = target - cur_;
    if (moved != 0 && !rows_.empty()) DoScroll(target);
    bof_ = distance < 0 && moved != distance;
    eof_ = distance > 0 && moved != distance;
    return moved;
}

void DataSet::SetRecNo(int recNo) {
    CheckBrowseMove();
    // Record numbers start at 1. One beyond the rows, or below 1, leaves the current row where it
    // was.
    if (EnsureFetched(recNo - 1) && recNo >= 1) {
        DoScroll(recNo - 1);
        bof_ = eof_ = false;
    }
}

DataSet::Bookmark DataSet::GetBookmark() const {
    // 0 stands for no row. Ids are counted on and not reused, so a bookmark follows its row when
    // others are inserted or removed, but a refresh gives the rows new ids.
    if (cur_ < 0 || cur_ >= int(rows_.size())) return 0;
    return rows_[cur_].id;
}

bool DataSet::BookmarkValid(Bookmark b) const {
    return b != 0 && std::any_of(rows_.begin(), rows_.end(), [b](const Row& r) { return r.id == b; });
}

bool DataSet::GotoBookmark(Bookmark b) {
    CheckBrowseMove();
    // Searches the rows held and reads no further portions.
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[i].id == b) {
            DoScroll(i);
            bof_ = eof_ = false;
            return true;
        }
    return false;
}

// Finds the first row whose fields equal the values and makes it current; without a match the
// current row stays. Names are separated by ';' and paired with values by position. A field
// without a value is compared with null. An open edit is posted first.
bool DataSet::Locate(const QString& fieldNames, const QVariantList& values, int options) {
    CheckBrowseMove();
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<Field*> fs;
    for (const QString& n : names) fs.push_back(&FieldByName(n.trimmed()));
    auto matches = [&](int i) {
        bool all = true;
        for (size_t k = 0; k < fs.size() && all; ++k)
            all = ValuesMatch(fs[k]->type_, StoredValue(rows_[i], fs[k]->index_),
                              k < size_t(values.size()) ? values[int(k)] : QVariant(), options);
        return all;
    };
    auto found = [&](int i) {
        DoScroll(i);
        bof_ = eof_ = false;
        return true;
    };
    // Among the rows held first; then, when rows are left unread, the dataset may seek the row
    // itself rather than read every row before it.
    for (int i = 0; i < int(rows_.size()); ++i)
        if (matches(i)) return found(i);
    if (allFetched_ && allFetchedBefore_) return false;
    // As with First and Last, a seek may exchange the rows held, so it is skipped while changes
    // are pending.
    if (!UpdatesPending()) {
        switch (DoSeek(fs, values, options)) {
            case Seek::NotFound:
                return false;
            case Seek::Held:
                // The seek only brings the row in. It is found again by the same comparison, as
                // its position is not reported.
                for (int i = 0; i < int(rows_.size()); ++i)
                    if (matches(i)) return found(i);
                return false;
            case Seek::NotDone:
                break;
        }
    }
    if (!allFetchedBefore_) FetchAll();
    // Starts at 0 again because portions read in front have moved the positions. Rows are read
    // only as far as the first match.
    for (int i = 0; EnsureFetched(i); ++i)
        if (matches(i)) return found(i);
    return false;
}

QVariant DataSet::Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) {
    CheckActive();
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<Field*> fs;
    for (const QString& n : names) fs.push_back(&FieldByName(n.trimmed()));
    const Field& rf = FieldByName(resultField);
    if (!allFetchedBefore_) FetchAll();
    // Unlike Locate this leaves the current row alone and runs no scroll handlers. Options are 0,
    // so texts must match whole and in the same case. Values still in editBuf_ are not seen.
    for (int i = 0; EnsureFetched(i); ++i) {
        bool all = true;
        for (size_t k = 0; k < fs.size() && all; ++k)
            all = ValuesMatch(fs[k]->type_, StoredValue(rows_[i], fs[k]->index_),
                              k < size_t(keyValues.size()) ? keyValues[int(k)] : QVariant(), 0);
        if (all) return StoredValue(rows_[i], rf.index_);
    }
    return {};
}

// A read-only dataset refuses Edit, Insert and Delete, and writes nothing: a row posted at once
// (no cached updates) and pending updates are refused too, whichever route asks.
bool DataSet::CanModify() const { return !ReadOnly && (CachedUpdates || UpdateObj || OnUpdateRecord); }

void DataSet::Edit() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    CheckActive();
    // With no row to edit, the call starts a new record instead.
    if (rows_.empty()) {
        Insert();
        return;
    }
    if (!CanModify())
        throw DataSetError(QStringLiteral("%1: Não é possível alterar um conjunto de dados somente leitura.")
                               .arg(Name.isEmpty() ? QStringLiteral("DataSet") : Name));
    if (BeforeEdit) BeforeEdit(*this);
    editBuf_ = RowValues(rows_[cur_]);
    {
        const Row& r = rows_[cur_];
        // Marks from earlier posted edits are carried on, so a field changed then is not taken for
        // untouched now. If their number does not fit the fields, all start unmarked.
        editTyped_ = r.buf && r.buf->typed.size() == fields_.size() ? r.buf->typed : std::vector<char>(fields_.size(), 0);
    }
    for (auto& f : fields_) f->modified_ = false;
    state_ = DataSetState::Edit;
    modified_ = false;
    NotifyState();
    if (AfterEdit) AfterEdit(*this);
}

void DataSet::Insert() {
    CheckBrowseMove();
    InsertAt(cur_ < 0 ? 0 : cur_);
}

void DataSet::Append() {
    CheckBrowseMove();
    // All rows must be held first: portions read later would otherwise end up behind the new row.
    FetchAll();
    InsertAt(int(rows_.size()));  // behind the last row
}

void DataSet::InsertAt(int pos) {
    if (!CanModify())
        throw DataSetError(QStringLiteral("%1: Não é possível alterar um conjunto de dados somente leitura.")
                               .arg(Name.isEmpty() ? QStringLiteral("DataSet") : Name));
    if (BeforeInsert) BeforeInsert(*this);
    Row r;
    r.id = nextId_++;
    // The new row enters rows_ at once, with nulls, so that links can show it. Its values go to
    // editBuf_, and insertedRow_ tells Cancel to take the row out again.
    r.buf = std::make_unique<RowBuf>();
    r.buf->cur.assign(fields_.size(), QVariant());
    rows_.insert(rows_.begin() + pos, std::move(r));
    cur_ = pos;
    editBuf_.assign(fields_.size(), QVariant());
    editTyped_.assign(fields_.size(), 0);
    for (auto& f : fields_) f->modified_ = false;
    insertedRow_ = true;
    state_ = DataSetState::Insert;
    bof_ = eof_ = false;
    NotifyLinks([](DataLink& l) { l.LayoutChanged(); });
    // Runs in the Insert state, so the handler can fill in defaults. Calculated values come after
    // it in order to see them, and modified_ is reset last, so defaults alone do not count as a
    // change.
    if (OnNewRecord) OnNewRecord(*this);
    if (hasCalc_) ComputeCalcFields(editBuf_);
    modified_ = false;
    NotifyDataChanged();
    NotifyState();
    if (AfterInsert) AfterInsert(*this);
}

void DataSet::UpdateRecord() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) throw DataSetError(NotEditing());
    // Lets the links put what was typed in their controls into the fields before Post checks and
    // stores them.
    NotifyLinks([](DataLink& l) { l.UpdateData(); });
}

// Changes the current stored row directly, without an edit and without making it a pending update.
// Values go by field position; surplus ones are ignored.
void DataSet::SetRowValues(const QVariantList& values) {
    CheckActive();
    if (cur_ < 0 || cur_ >= int(rows_.size())) return;
    Row& r = rows_[cur_];
    Materialize(r);
    for (int i = 0; i < values.size() && i < int(fields_.size()); ++i) {
        QVariant v = Coerce(fields_[i]->type_, values[i]);
        if (v != r.buf->cur[i]) {
            // No longer the value as read.
            r.buf->typed.resize(fields_.size(), 0);
            r.buf->typed[size_t(i)] = 1;
        }
        r.buf->cur[i] = std::move(v);
    }
    if (hasCalc_) ComputeCalcFields(r.buf->cur);
    NotifyDataChanged();
}

// Writes one row through OnUpdateRecord or, unless that answers true, through the update object.
// Both reach the row by applyRow_. The index is -1 for a deleted row, which has no place in rows_.
void DataSet::ApplyRow(Row& row, UpdateKind kind, int index) {
    if (row.buf) TakePending(*row.buf, false);  // a write not committed is undone by now
    applyRow_ = &row;
    applyingRow_ = index;
    // Also runs when the write raises, so applyRow_ never keeps pointing at a row that may be
    // gone.
    orvex::ScopeExit reset([this] {
        applyRow_ = nullptr;
        applyingRow_ = -1;
    });
    if (OnUpdateRecord && OnUpdateRecord(*this, kind)) return;
    if (!UpdateObj)
        throw DataSetError(QStringLiteral("%1: Nenhuma instrução de atualização definida.")
                               .arg(Name.isEmpty() ? QStringLiteral("DataSet") : Name));
    UpdateObj->Apply(*this, kind);
}

void DataSet::Post() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) throw DataSetError(NotEditing());
    // The order matters: controls hand over their text, BeforePost may still fill in fields, and
    // only then are the required ones checked. An error up to this point leaves the edit open to
    // be corrected.
    UpdateRecord();
    if (BeforePost) BeforePost(*this);
    for (const auto& f : fields_)
        if (f->Required && f->kind_ == FieldKind::Data) {
            const QVariant& v = editBuf_[f->index_];
            if (!v.isValid() || v.isNull())
                throw DataSetError(QStringLiteral("O campo '%1' deve ter um valor.").arg(f->Label()));
        }
    if (!CachedUpdates) DoBeforeWrite();
    Row& row = rows_[cur_];
    const bool inserting = state_ == DataSetState::Insert;
    if (CachedUpdates) {
        Materialize(row);
        if (inserting) {
            row.status = UpdateStatus::Inserted;
        } else if (row.status == UpdateStatus::Unmodified) {
            // The old values are kept on the first change only, so after several edits they are
            // still the ones from before it. A row with status Inserted keeps it when edited again
            // and is written by one insert.
            if (!row.buf->hasOld) {
                row.buf->old = row.buf->cur;
                row.buf->typedOld = row.buf->typed;
                row.buf->hasOld = true;
            }
            row.status = UpdateStatus::Modified;
        }
        row.buf->cur = editBuf_;
        row.buf->typed = editTyped_;
    } else {
        // Applied at once: the statement sees the new values and the values before the edit.
        // A dataset made read only while a row was being edited writes nothing.
        if (ReadOnly)
            throw DataSetError(QStringLiteral("%1: Não é possível alterar um conjunto de dados somente leitura.")
                                   .arg(Name.isEmpty() ? QStringLiteral("DataSet") : Name));
        // The write works on a temporary row. If it raises, the stored row is unchanged and the
        // edit stays open.
        Row pending;
        pending.id = row.id;
        pending.buf = std::make_unique<RowBuf>();
        pending.buf->cur = editBuf_;
        pending.buf->old = inserting ? std::vector<QVariant>(fields_.size()) : RowValues(row);
        pending.buf->hasOld = true;
        pending.buf->typed = editTyped_;
        if (!inserting) {
            // The values as read and as last written stay the row's.
            pending.chunk = row.chunk;
            pending.index = row.index;
            if (row.buf) {
                pending.buf->written = row.buf->written;
                pending.buf->read = row.buf->read;
            }
        }
        ApplyRow(pending, inserting ? UpdateKind::Insert : UpdateKind::Modify, cur_);
        if (!row.buf) row.buf = std::make_unique<RowBuf>();
        // Without cached updates there is no later commit step here, so the values noted during
        // the write are taken over at once. It must run before written is moved to the real row.
        TakePending(*pending.buf, true);
        row.buf->written = std::move(pending.buf->written);
        row.buf->cur = editBuf_;
        row.buf->typed = editTyped_;
        row.buf->hasOld = false;
        row.buf->old.clear();
        row.status = UpdateStatus::Unmodified;
    }
    // State and buffers are settled before anyone is told, so links reading a value now get the
    // stored row.
    state_ = DataSetState::Browse;
    insertedRow_ = false;
    modified_ = false;
    editBuf_.clear();
    editTyped_.clear();
    for (auto& f : fields_) f->modified_ = false;
    NotifyState();
    NotifyDataChanged();
    if (AfterPost) AfterPost(*this);
}

void DataSet::Cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (BeforeCancel) BeforeCancel(*this);
    if (insertedRow_) {
        // Takes out the row InsertAt put in. The row behind it becomes current, or the last one if
        // there is none; when it was the only row, cur_ becomes -1.
        rows_.erase(rows_.begin() + cur_);
        if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
        NotifyLinks([](DataLink& l) { l.LayoutChanged(); });
    }
    insertedRow_ = false;
    editBuf_.clear();
    editTyped_.clear();
    state_ = DataSetState::Browse;
    modified_ = false;
    for (auto& f : fields_) f->modified_ = false;
    eof_ = rows_.empty();
    NotifyState();
    NotifyDataChanged();
    if (AfterCancel) AfterCancel(*this);
}

void DataSet::Delete() {
    CheckActive();
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (rows_.empty()) throw DataSetError(QStringLiteral("Não é possível excluir: o conjunto de dados está vazio."));
    if (state_ == DataSetState::Edit) Cancel();
    if (!CanModify())
        throw DataSetError(QStringLiteral("%1: Não é possível alterar um conjunto de dados somente leitura.")
                               .arg(Name.isEmpty() ? QStringLiteral("DataSet") : Name));
    if (BeforeDelete) BeforeDelete(*this);
    if (!CachedUpdates) DoBeforeWrite();
    Row& row = rows_[cur_];
    if (CachedUpdates) {
        // A row that is itself a pending insert disappears without entering deleted_, so no delete
        // is applied for it later.
        if (row.status != UpdateStatus::Inserted) {
            Row gone = std::move(row);
            Materialize(gone);
            // A row changed earlier already has its old values, and the delete must go by those,
            // not by the changed ones.
            if (!gone.buf->hasOld) {
                gone.buf->old = gone.buf->cur;
                gone.buf->typedOld = gone.buf->typed;
                gone.buf->hasOld = true;
            }
            gone.status = UpdateStatus::Deleted;
            // CancelUpdates puts the row back at this position.
            gone.backAt = cur_;
            deleted_.push_back(std::move(gone));
        }
    } else {
        // If the write raises, the row has not been removed yet and stays in the list.
        ApplyRow(row, UpdateKind::Delete, cur_);
    }
    rows_.erase(rows_.begin() + cur_);
    // After the removal cur_ points at the following row. If that is not held, one more portion is
    // tried before falling back to the last row.
    if (cur_ >= int(rows_.size()) && !EnsureFetched(cur_)) cur_ = int(rows_.size()) - 1;
    eof_ = rows_.empty();
    bof_ = cur_ <= 0;
    NotifyLinks([](DataLink& l) { l.LayoutChanged(); });
    NotifyDataChanged();
    if (AfterDelete) AfterDelete(*this);
}

bool DataSet::UpdatesPending() const {
    if (!deleted_.empty()) return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.status != UpdateStatus::Unmodified; });
}

UpdateStatus DataSet::RowUpdateStatus() const {
    if (cur_ < 0 || cur_ >= int(rows_.size())) return UpdateStatus::Unmodified;
    return rows_[cur_].status;
}

void DataSet::ApplyUpdates() {
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
    if (ReadOnly && UpdatesPending())
        throw DataSetError(QStringLiteral("%1: Não é possível alterar um conjunto de dados somente leitura.")
                               .arg(Name.isEmpty() ? QStringLiteral("DataSet") : Name));
    if (UpdatesPending()) DoBeforeWrite();
    // Deletes run first, so a key they free can be used by a changed or new row. Statuses are left
    // as they are: after a rollback the same updates can be applied again, and CommitUpdates
    // settles them once the transaction is committed.
    for (size_t i = 0; i < deleted_.size(); ++i) ApplyRow(deleted_[i], UpdateKind::Delete, -1);
    for (int i = 0; i < int(rows_.size()); ++i) {
        Row& r = rows_[i];
        if (r.status == UpdateStatus::Modified)
            ApplyRow(r, UpdateKind::Modify, i);
        else if (r.status == UpdateStatus::Inserted)
            ApplyRow(r, UpdateKind::Insert, i);
    }
}

void DataSet::CommitUpdates() {
    for (Row& r : rows_) {
        // The marks of changed fields stay, because the text in the result is still the one from
        // before the change.
        r.status = UpdateStatus::Unmodified;
        if (r.buf) {
            r.buf->old.clear();
            r.buf->hasOld = false;
            TakePending(*r.buf, true);
        }
    }
    deleted_.clear();
}

// Reopens the edit of a row that was posted but not committed, for instance after its write
// failed. The posted values return to editBuf_ and the row gets its old ones back, so Cancel
// undoes the whole change and Post records it anew.
void DataSet::ResumeEdit() {
    CheckActive();
    if (state_ != DataSetState::Browse || cur_ < 0 || cur_ >= int(rows_.size())) return;
    Row& r = rows_[cur_];
    if (r.status == UpdateStatus::Unmodified || !r.buf) return;
    const bool inserted = r.status == UpdateStatus::Inserted;
    editBuf_ = r.buf->cur;
    editTyped_ = r.buf->typed.size() == fields_.size() ? r.buf->typed : std::vector<char>(fields_.size(), 0);
    if (!inserted) {
        r.buf->cur = r.buf->old;
        r.buf->typed = r.buf->typedOld;
    }
    r.buf->old.clear();
    r.buf->hasOld = false;
    TakePending(*r.buf, false);
    r.status = UpdateStatus::Unmodified;
    for (auto& f : fields_) f->modified_ = false;
    // For a new row Cancel must remove it altogether, as after Insert.
    insertedRow_ = inserted;
    state_ = inserted ? DataSetState::Insert : DataSetState::Edit;
    // The buffer already differs from the stored row, although nothing was typed since.
    modified_ = true;
    NotifyState();
    NotifyDataChanged();
}

void DataSet::CancelUpdates() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Cancel();
    // Runs backwards so that erasing a row does not shift those still to be visited.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        Row& r = rows_[i];
        if (r.status == UpdateStatus::Inserted) {
            rows_.erase(rows_.begin() + i);
            continue;
        }
        if (r.status == UpdateStatus::Modified) {
            r.buf->cur = r.buf->old;
            r.buf->typed = r.buf->typedOld;
            r.buf->old.clear();
            r.buf->hasOld = false;
            r.status = UpdateStatus::Unmodified;
        }
        if (r.buf) TakePending(*r.buf, false);
    }
    // The last deleted row goes back first, because each position was noted with the earlier ones
    // already gone. From A B C, deleting A and then B notes 0 twice; B returns first, then A in
    // front of it, giving A B C again.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        Row r = std::move(*it);
        // Inserted rows were removed above, so the list may be shorter than the noted position.
        const int pos = std::clamp(r.backAt, 0, int(rows_.size()));
        TakePending(*r.buf, false);
        r.buf->cur = r.buf->old;
        r.buf->typed = r.buf->typedOld;
        r.buf->old.clear();
        r.buf->hasOld = false;
        r.status = UpdateStatus::Unmodified;
        rows_.insert(rows_.begin() + pos, std::move(r));
    }
    deleted_.clear();
    if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
    if (cur_ < 0 && !rows_.empty()) cur_ = 0;
    eof_ = rows_.empty();
    NotifyLinks([](DataLink& l) { l.LayoutChanged(); });
    NotifyDataChanged();
}

}  // namespace db
