#pragma once
// The base exception type of the whole program and the few standard descendants its callers catch.
// Every failure carries its message text; the class name is what error hooks and reports show.

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string AMessage = {}) : FMessage(std::move(AMessage)) {}
  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string AMessage) { FMessage = std::move(AMessage); }
  const char* what() const noexcept override { return FMessage.c_str(); }
  // The class's own name ("Exception", "EAbort", ...), as the error hooks receive it.
  virtual const char* ClassName() const noexcept { return "Exception"; }

 private:
  std::string FMessage;
};

// Declares an exception class that adds nothing but its name.
#define VR_DECLARE_EXCEPTION(Nom, Base)                                  \
  class Nom : public Base {                                             \
   public:                                                               \
    using Base::Base;                                                    \
    const char* ClassName() const noexcept override { return #Nom; }     \
  }

// The silent exception: ends an operation without a message being shown.
VR_DECLARE_EXCEPTION(EAbort, Exception);
// A text could not be converted (numbers, dates, format strings).
VR_DECLARE_EXCEPTION(EConvertError, Exception);
// A list or dictionary refused an operation (duplicate key, bad index).
VR_DECLARE_EXCEPTION(EListError, Exception);
// An argument outside what an operation accepts.
VR_DECLARE_EXCEPTION(EArgumentException, Exception);
// An operation not allowed in the object's current state.
VR_DECLARE_EXCEPTION(EInvalidOperation, Exception);
// A read or write of a stream or file failed.
VR_DECLARE_EXCEPTION(EInOutError, Exception);

// The class name of any exception object, for hooks that receive std::exception.
const char* NomClasseException(const std::exception& E) noexcept;
// A value outside the range its type allows.
VR_DECLARE_EXCEPTION(ERangeError, Exception);
// An object asked for an interface it does not offer, where the caller requires it
// (SysConst_RS_SIntfCastError).
VR_DECLARE_EXCEPTION(EIntfCastError, Exception);
