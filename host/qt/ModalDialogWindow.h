#pragma once

#include <QDialog>

#include <map>
#include <optional>

#include <velcore/ModalDialog.h>

namespace vel::qt {

class PictureBook;

// A dialog resource ("DLOG") as a QDialog at its dialog-unit geometry, run with the
// plug-in's dialog procedure: the model (HostModalDialog) holds the controls' state,
// the procedure paints under the controls and colours them, and every press, check
// and edit goes to the model, which may end the dialog.
class ModalDialogWindow : public QDialog {
public:
    ModalDialogWindow(HostModalDialog& dialog, PictureBook& pictures, QWidget* parent = nullptr);

    // The control with that id; null when none.
    QWidget* Control(uint16_t id) const;
    HostModalDialog& Model() const { return dialog_; }

    // Dialog units to pixels in the dialog's font: a quarter of the average
    // character width across, an eighth of the character height down.
    QRect ToPixels(int x, int y, int width, int height) const;

    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Build();
    void Sync();
    void Pressed(uint16_t id);
    void ApplyColours();
    void Finish();

    HostModalDialog& dialog_;
    PictureBook& pictures_;
    QFont font_;
    int baseX_ = 6;
    int baseY_ = 13;
    std::map<uint16_t, QWidget*> controls_;
    std::optional<Colour> background_;
    bool syncing_ = false;
};

}  // namespace vel::qt
