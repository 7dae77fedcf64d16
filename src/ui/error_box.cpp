/*
 * Shows an exception's text, read as UTF-8, and returns once the box is closed.
 */
#include "ui/error_box.h"

#include <QMessageBox>

namespace zembrat {

void showError(QWidget* parent, const std::exception& error) {
    QMessageBox::critical(parent, QStringLiteral("Zembrat"), QString::fromUtf8(error.what()));
}

}  // namespace zembrat
