#pragma once
class QWidget;
namespace app {
// Shows a window modally and returns when it is hidden or closed. A dialog returns its
// result code; any other window returns 0.
int ShowModal(QWidget* window);
}  // namespace app
