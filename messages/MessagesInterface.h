#pragma once

namespace dotloom {

class MessagesViewController;

// The extension's interface: builds the controller's view tree — a root stack
// holding the canvas and, at index 1, an inner stack with the Clear and Send
// controls — and connects outlets and actions by name, as an interface file does.
void buildMessagesInterface(MessagesViewController& controller);

} // namespace dotloom
