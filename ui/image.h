// Pictures on screen: the image control that shows one, and image lists.
#pragma once
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/picture.h"

namespace pravik::ui {

// Shows a bitmap: at its size, stretched, keeping proportions, centred.
class Image : public Control {
 public:
  explicit Image(Component* owner) : Control(owner, TextProperty::None) {}
  // A picture with a menu of its own takes the focus, so that the keyboard
  // can open the menu.
  bool TabStop() const override { return PopupMenu() != nullptr; }

  const Bitmap& Picture() const { return picture_; }
  void SetPicture(Bitmap picture);
  // Decodes any format the platform knows; throws PictureError.
  void LoadFromFile(const std::string& path);

  bool Stretch() const { return stretch_; }
  void SetStretch(bool on) {
    stretch_ = on;
    Changed(Aspect::Contents);
  }
  bool Proportional() const { return proportional_; }
  void SetProportional(bool on) {
    proportional_ = on;
    Changed(Aspect::Contents);
  }
  bool Center() const { return center_; }
  void SetCenter(bool on) {
    center_ = on;
    Changed(Aspect::Contents);
  }
  // Pixel for pixel: a stretched picture is drawn at its own size, centred
  // where it would be stretched to, never smoothed. For a picture made at
  // the screen's resolution (ScreenDpi), whose dots must stay sharp.
  bool Crisp() const { return crisp_; }
  void SetCrisp(bool on) {
    crisp_ = on;
    Changed(Aspect::Contents);
  }
  // The control takes the picture's size.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);

  // Where the picture is drawn inside a client area of the given size.
  Rect PictureRect(int clientWidth, int clientHeight) const;

  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 private:
  Bitmap picture_;
  bool stretch_ = false;
  bool proportional_ = false;
  bool center_ = false;
  bool autoSize_ = false;
  bool crisp_ = false;
};

// Equal-sized pictures for list views and menus.
class ImageList : public Component {
 public:
  explicit ImageList(Component* owner) : Component(owner) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  // Masked lists treat the picture's transparent pixels as holes; unmasked
  // ones draw every pixel.
  bool Masked() const { return masked_; }
  void SetMasked(bool on) { masked_ = on; }
  // Returns the new picture's index.
  int Add(Bitmap picture);
  int Count() const { return static_cast<int>(pictures_.size()); }
  const Bitmap& Picture(int index) const { return pictures_[static_cast<size_t>(index)]; }

 private:
  int width_ = 16;
  int height_ = 16;
  bool masked_ = true;
  std::vector<Bitmap> pictures_;
};

}  // namespace pravik::ui
