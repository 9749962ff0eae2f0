#pragma once

#include <memory>

namespace platform {

class View;

// Behaviour attached to a view without subclassing it (the stylus interaction).
class Interaction {
  public:
    virtual ~Interaction() = default;
    std::shared_ptr<View> view() const { return view_.lock(); }

  private:
    friend class View;
    std::weak_ptr<View> view_;
};

} // namespace platform
