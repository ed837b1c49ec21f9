#pragma once

#include <velcore/HostPrinter.h>

namespace tasks {

// The printer's sheet and page at a screen's resolution, for laying out a page that
// the print dialog's preview draws in miniature. It prints nothing.
class PreviewPrinter : public vel::HostPrinter {
public:
    static constexpr int16_t kDpi = 96;

    explicit PreviewPrinter(const vel::HostPrinter& printer);

    bool IsAvailable() const override { return true; }
    bool IsLandscape() const override { return landscape_; }
    void SetLandscape(bool landscape) override { landscape_ = landscape; }
    vel::Rect PaperRect() const override { return paper_; }
    vel::Rect PageRect() const override { return page_; }
    int16_t DpiX() const override { return kDpi; }
    int16_t DpiY() const override { return kDpi; }
    bool Setup() override { return false; }
    bool Begin(std::string_view /*title*/) override { return false; }
    std::unique_ptr<vel::PrintSurface> Open(std::string_view /*title*/) override { return nullptr; }

private:
    bool landscape_;
    vel::Rect paper_;
    vel::Rect page_;
};

}  // namespace tasks
