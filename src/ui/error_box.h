#pragma once

#include <QWidget>
#include <exception>

namespace zembrat {

// Where every error that leaves a handler ends up: its message in a critical message box.
// The window goes on working afterwards.
void showError(QWidget* parent, const std::exception& error);

}  // namespace zembrat
