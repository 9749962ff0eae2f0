#pragma once

#include <memory>

namespace dotloom {

class MessagesViewController;

// The extension's interface: builds the controller's view tree — a root stack
// holding the canvas and, at index 1, an inner stack with the Clear and Send
// controls — and, as an interface file does, fills the controller's outlets and
// sets each control's action, straight from the objects it made.
void buildMessagesInterface(const std::shared_ptr<MessagesViewController>& controller);

} // namespace dotloom
