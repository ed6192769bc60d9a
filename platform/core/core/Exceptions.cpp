/*
 * Keeps each message as a QString and as UTF-8, so that the pointer what() returns lives as long
 * as the exception.
 */
#include "core/Exceptions.h"

namespace orvex {

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
Exception::~Exception() = default;

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}
EAbort::~EAbort() = default;

EConvertError::~EConvertError() = default;

void Abort() { throw EAbort(); }

}  // namespace orvex
