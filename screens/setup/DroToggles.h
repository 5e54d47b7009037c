#pragma once
// The read-out's ABS/INC and inch/millimetre keys as the setup screens use them. No axis preset can be
// pending on a setup screen, so each toggle acts on every axis.

// Every axis of the large read-out between absolute and incremental; the prompt is hidden.
void DroToggleAbsInc();
// The display between inches and millimetres.
void DroToggleInchMetric();
