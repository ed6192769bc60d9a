/*
 * Recovers the window interface from an untyped owner.
 */
#include "hostif/JanelaNotaEntrada.h"

#include <QObject>

namespace orvex {

TJanelaNotaEntrada::~TJanelaNotaEntrada() = default;

TJanelaNotaEntrada* JanelaNotaEntrada(void* owner) {
    if (!owner) return nullptr;
    // dynamic_cast cannot start from void*, hence QObject* first.
    return dynamic_cast<TJanelaNotaEntrada*>(static_cast<QObject*>(owner));
}

}  // namespace orvex
