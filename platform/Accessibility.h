#pragma once

class QWidget;

namespace platform {

// Lists only the children of container that are not hidden to assistive technology, so that
// widgets kept hidden for later use (spare keys) are no unnamed objects in the accessibility
// tree. A child joining or leaving the list as it is shown or hidden is announced as created or
// removed. Call before the container is first shown.
void listShownChildrenOnly(QWidget *container);

} // namespace platform
