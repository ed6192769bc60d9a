// Data sources and the links that observe a dataset through them.
#include <algorithm>

#include "db/DataSet.h"

namespace db {

// Keeps the pointers between datasets, sources and links matched on both sides, so that a source
// or link destroyed or reassigned leaves no entry behind. A new dataset reaches the links through
// Notify; a link that changes source calls its own hooks.
DataLink::~DataLink() {
    if (source_) source_->RemoveLink(this);
}

void DataLink::SetSource(DataSource* s) {
    if (source_ == s) return;
    if (source_) source_->RemoveLink(this);
    source_ = s;
    if (source_) source_->AddLink(this);
    ActiveChanged();
    DataSetChanged();
}

DataSet* DataLink::LinkedDataSet() const { return source_ ? source_->GetDataSet() : nullptr; }

DataSource::~DataSource() {
    SetDataSet(nullptr);
    // SetSource(nullptr) comes back through RemoveLink and shrinks links_, so the loop walks a
    // copy.
    const std::vector<DataLink*> links = links_;
    for (DataLink* l : links) l->SetSource(nullptr);
}

void DataSource::SetDataSet(DataSet* ds) {
    if (dataSet_ == ds) return;
    if (dataSet_) {
        auto& v = dataSet_->sources_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    dataSet_ = ds;
    if (dataSet_) dataSet_->sources_.push_back(this);
    Notify([](DataLink& l) {
        l.ActiveChanged();
        l.DataSetChanged();
    });
}

DataSetState DataSource::State() const { return dataSet_ ? dataSet_->State() : DataSetState::Inactive; }

bool DataSource::Edit() {
    if (!dataSet_ || !dataSet_->Active()) return false;
    if (State() == DataSetState::Browse && AutoEdit) dataSet_->Edit();
    // The state is read again: a dataset still in Browse, as when AutoEdit is off, gives false.
    return State() == DataSetState::Edit || State() == DataSetState::Insert;
}

void DataSource::AddLink(DataLink* l) {
    if (std::find(links_.begin(), links_.end(), l) == links_.end()) links_.push_back(l);
}

void DataSource::RemoveLink(DataLink* l) { links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end()); }

void DataSource::Notify(const std::function<void(DataLink&)>& f) {
    if (!Enabled) return;
    // A callback may change links_: a link removed before its turn is skipped, one added is not
    // called this time.
    const std::vector<DataLink*> links = links_;
    for (DataLink* l : links)
        if (std::find(links_.begin(), links_.end(), l) != links_.end()) f(*l);
}

}  // namespace db
