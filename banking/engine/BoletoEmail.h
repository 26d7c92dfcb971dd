// The boleto e-mail: one notification of a receivable title's boleto (sender, recipients,
// subject and message from the company's notification settings, the company's, customer's and
// title's tags, the boleto PDF attached) handed to the notification queue.
#pragma once

#include <QString>

#include <functional>

class TDatabase;

namespace orlex::banking {

struct EnvioEmailBoleto {
    double SequencialTitulo = 0;
    // The title's company, whose ORLEX_FIN.PARAMETROS switch the e-mail (ENVIAR_EMAIL_BOLETO);
    // 0: read from the title.
    double CodigoEmpresa = 0;
    // The PDF to attach; when empty the newest stored boleto of the title, by CarregarBoleto.
    QString Caminho;
    bool Enviar = true;
    // The engine works for the receivable-title screen: missing settings raise instead of
    // being shown.
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    // The newest stored boleto of the title written to a file, its path (empty when none).
    std::function<QString(double sequencialTitulo)> CarregarBoleto;
};

// Composes and queues the title's boleto e-mail on the database's session. True when nothing
// was to be sent (Enviar false, the company's switch off), when the queue took it, and after
// the warning about missing notification settings; false when the queue failed or the sender
// or the recipients (the customer's "FI" addresses) are missing, then nothing is queued.
// Database errors while reading the settings propagate.
bool EnviaEmailBoleto(TDatabase &database, const EnvioEmailBoleto &envio);

} // namespace orlex::banking
