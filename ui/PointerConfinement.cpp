#include "PointerConfinement.h"

TPointerConfinement::~TPointerConfinement() { Release(); }

void TPointerConfinement::Confine(const QRect &screenRect) { FRect = screenRect; }

void TPointerConfinement::Release() { FRect.reset(); }
