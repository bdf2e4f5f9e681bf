/*
 * Holds the bitmap of an image control and works out where it is drawn. A new picture, from memory
 * or through the platform's decoder, ends in SetPicture, which resizes an auto-sized control and
 * announces the change. PictureRect only computes, from the stretch, proportional and centre
 * settings.
 */
#include "ui/image.h"

#include "ui/application.h"

namespace pravik::ui {

void Image::SetPicture(Bitmap picture) {
  picture_ = std::move(picture);
  if (autoSize_) SetBounds(Left(), Top(), picture_.width, picture_.height);
  Changed(Aspect::Contents);
}

void Image::LoadFromFile(const std::string& path) {
  SetPicture(Application::Current().GetPlatform().LoadPicture(path));
}

void Image::SetAutoSize(bool on) {
  autoSize_ = on;
  // Without a picture the control keeps its bounds instead of shrinking to nothing.
  if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.width, picture_.height);
}

Rect Image::PictureRect(int clientWidth, int clientHeight) const {
  int w = picture_.width, h = picture_.height;
  if (picture_.Empty()) return {};
  if (stretch_) {
    w = clientWidth;
    h = clientHeight;
    if (proportional_) {
      // Fit inside, keeping the aspect ratio.
      if (static_cast<long long>(picture_.width) * clientHeight >
          static_cast<long long>(picture_.height) * clientWidth) {
        h = static_cast<int>(static_cast<long long>(picture_.height) * clientWidth / picture_.width);
      } else {
        w = static_cast<int>(static_cast<long long>(picture_.width) * clientHeight / picture_.height);
      }
    }
  } else if (proportional_ && (w > clientWidth || h > clientHeight)) {
    // Proportional alone only shrinks a picture that does not fit.
    if (static_cast<long long>(w) * clientHeight > static_cast<long long>(h) * clientWidth) {
      h = static_cast<int>(static_cast<long long>(h) * clientWidth / w);
      w = clientWidth;
    } else {
      w = static_cast<int>(static_cast<long long>(w) * clientHeight / h);
      h = clientHeight;
    }
  }
  int x = center_ ? (clientWidth - w) / 2 : 0;
  int y = center_ ? (clientHeight - h) / 2 : 0;
  return {x, y, x + w, y + h};
}

std::unique_ptr<Peer> Image::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

int ImageList::Add(Bitmap picture) {
  pictures_.push_back(std::move(picture));
  return Count() - 1;
}

}  // namespace pravik::ui
