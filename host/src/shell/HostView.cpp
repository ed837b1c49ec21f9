#include "velcore/HostView.h"

#include "velcore/HostApp.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDocument.h"

namespace vel {

HostView::HostView(HostDocument& document, const ResourceModule* module, uint16_t templateId,
                   Rect savedFrame)
    : document_(document),
      module_(module),
      windowId_(templateId),
      template_(WindowTemplate::Load(module, templateId)),
      title_(template_.name),
      frame_(template_.frame) {
    if (savedFrame.IsEmpty()) {
        return;
    }
    if (savedFrame.right == -1 && savedFrame.bottom == -1) {
        // A position only: the template's size at that place.
        frame_.top = savedFrame.top;
        frame_.left = savedFrame.left;
        frame_.bottom = int16_t(savedFrame.top + template_.frame.Height());
        frame_.right = int16_t(savedFrame.left + template_.frame.Width());
        return;
    }
    frame_ = savedFrame;
}

HostView::~HostView() {
    // The document hides a window before destroying it, so the notices have gone
    // out; this only keeps the desktop from pointing at a dead window.
    if (visible_) {
        visible_ = false;
        TheDesktop().Remove(*this);
    }
}

void HostView::SetTitle(std::string_view title) {
    title_ = title;
}

void HostView::SetWindowFrame(Rect frame) {
    frame_ = frame;
}

void HostView::Show() {
    if (visible_) {
        return;
    }
    visible_ = true;
    TheDesktop().Add(*this);
}

void HostView::Hide() {
    if (!visible_) {
        return;
    }
    visible_ = false;
    TheDesktop().Remove(*this);
}

void HostView::BringToFront() {
    visible_ = true;
    TheDesktop().BringToFront(*this);
}

bool HostView::IsActive() const {
    return TheDesktop().ActiveView() == this;
}

void HostView::Close() {
    HostDocument& document = document_;
    document.RememberWindow(*this, 0);
    document.RemoveWindow(*this);
    // A document is not left open without a window, unless it says it may be.
    if (document.WindowCount() == 0 && !document.KeepOpenWithoutWindows()) {
        document.App().DocumentClosing(document);
    }
}

void HostView::Activated() {}

void HostView::Deactivated() {}

bool HostView::EndEdit() {
    return true;
}

}  // namespace vel
