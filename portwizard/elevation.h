// Whether this process runs with administrator rights: Windows asks its
// token; tests use a fake (Wine runs everything as administrator).
#pragma once

namespace pravik::portwizard {

class Elevation {
 public:
  virtual ~Elevation() = default;
  virtual bool IsElevated() = 0;
};

}  // namespace pravik::portwizard
