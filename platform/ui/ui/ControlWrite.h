#pragma once
// Who wrote a field: each value that a data control writes into its field on the user's
// behalf (typing, choosing, ticking) is reported to the observers registered here, with the
// control, its data source and the field. The program's own writes are not reported.
#include <functional>

class QObject;

namespace db {
class DataSource;
class Field;
}  // namespace db

namespace ui {

using ControlWriteObserver = std::function<void(QObject* control, db::DataSource* source, db::Field& field)>;

// Registers an observer; the id removes it.
int AddControlWriteObserver(ControlWriteObserver observer);
void RemoveControlWriteObserver(int id);

}  // namespace ui
