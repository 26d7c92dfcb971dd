// The form classes of the payable-title detail's own dialogs (the cost line, the occurrence,
// the attachment, the invoice's due dates), registered for their layouts.
#pragma once

void RegisterPayablesDetalheFormClasses();
