// The copy of a bar-code layout with its fields to another bank (caption "Copiar Configuração
// do Boleto de um Banco para Outro"): shows the origin bank and layout, takes the destination
// bank's code (F3 searches the banks) and copies on OK as one piece of work.
#pragma once

#include "frame/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/StdCtrls.h"

#include <QVariant>

class TF_Copia_Config_Boleto : public TFilter {
    ORLEX_FORM(TF_Copia_Config_Boleto, TFilter)
public:
    ORLEX_COMPONENT(TEdit, Edit_BancoOrigem);
    ORLEX_COMPONENT(TEdit, Edit_TipoCodBar);
    ORLEX_COMPONENT(TEdit, Edit_BancoDestino);
    ORLEX_COMPONENT(TSpeedButton, B_PesquisaBanco);
    ORLEX_COMPONENT(TLabel, Label_NomeBancoDestino);

    // The two statements of the copy (see orlex::banking::CopiaTipoCodBar).
    TQuery *Q_InsereTipo = nullptr;
    TQuery *Q_InsereCampo = nullptr;
    QVariant CodigoBancoOrigem;
    QVariant IdTipoCodBar;
    // The new layout's key after a copy; Null otherwise.
    QVariant NovoTipoCodBar;

    // The origin bank and layout, shown as "code - name" and "key - description".
    void Prepara(const QVariant &codigoBanco, const QString &nomeBanco, const QVariant &idTipo,
                 const QString &descricaoTipo);

    void B_OKClick(TObject *Sender);
    void B_PesquisaBancoClick(TObject *Sender);
    void Edit_BancoDestinoExit(TObject *Sender);
    void Edit_BancoDestinoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Copia_Config_Boleto(TComponent *owner);

private:
    // The destination bank's code when it is a whole number; Null otherwise.
    QVariant CodigoDestino() const;
};
