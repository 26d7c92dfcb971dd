// "Detalhes Arquivo Retorno Boa Vista": one item of a Boa Vista portfolio return file and its
// portfolio-management row, read-only, on three pages (pending debts, protests and bounced
// cheques; recovery, bankruptcy and lawsuits; the consulted address with the partners and the
// participations in other companies), with the item's complementary informations.
#pragma once

#include "frame/C_Dialog_Form7.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"

class TF_Historico_Cliente_DetalheBoaVista : public TCF_Dialog_Form7 {
    ORLEX_FORM(TF_Historico_Cliente_DetalheBoaVista, TCF_Dialog_Form7)
public:
    // Parameter ID_ITEM_RETORNO_BOA_VISTA.
    TQuery *Qr_ArquivoRetornoBoaVista = nullptr;
    TQuery *Qr_InformacoesComplementares = nullptr;
    TQuery *Qr_SociosAdministradores = nullptr;
    TQuery *Qr_ParticipacaoOutrasEmpresas = nullptr;
    TPageControl *PageControl1 = nullptr;

    // Opens the item and then its three lists.
    void Abre(const QVariant &idItem);
    // The shown text of a field label by its column name (tests).
    QString Texto(const QString &coluna) const;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);

protected:
    explicit TF_Historico_Cliente_DetalheBoaVista(TComponent *owner);
};
