#pragma once

#include <QIcon>

namespace kestrin {

// IDR_MAINFRAME: the application icon at every size the build made of it.
QIcon ApplicationIcon();

}  // namespace kestrin
