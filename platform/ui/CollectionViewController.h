#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

namespace platform {

// A view controller whose view is a collection view that it serves as data
// source and delegate.
class CollectionViewController : public ViewController,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegate {
  public:
    explicit CollectionViewController(FlowLayout layout = {}) : layout_(layout) {}

    std::shared_ptr<CollectionView> collectionView() {
        return std::static_pointer_cast<CollectionView>(view());
    }

    void loadView() override;

  private:
    FlowLayout layout_;
};

} // namespace platform
