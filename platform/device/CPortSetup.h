// The settings dialog of a serial port component ("Configuração da Porta"): port name (the
// workstation's serial ports offered, any name typed), speed, data bits, stop bits, parity and
// flow control, starting from the port's settings. OK writes the choice into the component
// only: the port is neither opened nor closed, and nothing is stored.
#pragma once

#include "platform/rtl/Export.h"

class TComPort;

// Shows the dialog modally; true when the user confirmed it (and the port took the settings).
ORLEX_PLATFORM_API bool ShowSetupDialog(TComPort *port);
