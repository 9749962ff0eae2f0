/*
 * Builds the collection view from the stored flow layout and makes this controller both its data
 * source and its delegate.
 */
#include "platform/ui/CollectionViewController.h"

namespace platform {

void CollectionViewController::loadView() {
    auto view = CollectionView::make(layout_);
    auto self = std::dynamic_pointer_cast<CollectionViewController>(shared_from_this());
    // One shared object is handed over through two of its bases.
    view->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    view->setCollectionDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    setView(view);
}

} // namespace platform
