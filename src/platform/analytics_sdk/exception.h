// The SDK's exceptions, as a task that failed carries them: an aggregate of inner exceptions,
// which may themselves be aggregates; Flatten lists the leaves in order.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace analytics_sdk {

class Exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  virtual ~Exception() = default;
  const std::string& Message() const { return message_; }
  virtual std::string TypeName() const { return "Exception"; }
  // The exception's full text: "TypeName: Message".
  virtual std::string FullText() const { return TypeName() + ": " + message_; }

 private:
  std::string message_;
};

using ExceptionPtr = std::shared_ptr<const Exception>;

// The SDK's own exception type; its error code is one of the MessagingError numbers.
class MessagingException : public Exception {
 public:
  explicit MessagingException(int errorCode);
  MessagingException(int errorCode, std::string message);
  int ErrorCode() const { return errorCode_; }
  std::string TypeName() const override { return "MessagingException"; }

 private:
  int errorCode_;
};

class AggregateException : public Exception {
 public:
  explicit AggregateException(std::vector<ExceptionPtr> inner);
  const std::vector<ExceptionPtr>& InnerExceptions() const { return inner_; }
  // Every exception that is not itself an aggregate, depth first, in order.
  std::vector<ExceptionPtr> Flatten() const;
  std::string TypeName() const override { return "AggregateException"; }
  std::string FullText() const override;

 private:
  std::vector<ExceptionPtr> inner_;
};

}  // namespace analytics_sdk
