/*
 * Builds the exceptions that failed tasks carry and turns nested aggregates into a flat list.
 * FullText relies on Flatten, so its text names each leaf once and leaves out the nested
 * aggregates.
 */
#include "platform/analytics_sdk/exception.h"

#include "platform/analytics_sdk/types.h"

namespace analytics_sdk {

MessagingException::MessagingException(int errorCode)
    : MessagingException(errorCode, MessagingErrorDescription(errorCode)) {}

MessagingException::MessagingException(int errorCode, std::string message)
    : Exception(std::move(message)), errorCode_(errorCode) {}

AggregateException::AggregateException(std::vector<ExceptionPtr> inner)
    : Exception("One or more errors occurred."), inner_(std::move(inner)) {}

std::vector<ExceptionPtr> AggregateException::Flatten() const {
  std::vector<ExceptionPtr> out;
  for (const ExceptionPtr& e : inner_) {
    // Null entries are dropped here, so FullText can dereference each result.
    if (!e) continue;
    // Recursing in place keeps the order: {A, {B, C}, D} gives A, B, C, D.
    if (auto* nested = dynamic_cast<const AggregateException*>(e.get())) {
      for (ExceptionPtr& leaf : nested->Flatten()) out.push_back(std::move(leaf));
    } else {
      out.push_back(e);
    }
  }
  return out;
}

std::string AggregateException::FullText() const {
  std::string text = Exception::FullText();
  for (const ExceptionPtr& e : Flatten()) text += " (" + e->FullText() + ")";
  return text;
}

}  // namespace analytics_sdk
