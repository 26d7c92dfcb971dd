// The payable-title detail's dialogs for its "Ocorrências" and "Anexos" tabs:
// - "Detalhes Ocorrências": a new occurrence of the title, today, of a type the user may use
//   (searched or typed; its complement edit prepared by the type), recorded through the data
//   layer's rights and checks (a refusal keeps the dialog open with nothing written);
// - "Título Pagar Detalhe Anexos": the file and description of an attachment, stored with its
//   whole content in one piece of work (a failed save is reported and keeps the dialog open).
#pragma once

#include "frame/C_Filter.h"
#include "payables/AnexoTituloPagar.h"
#include "payables/OcorrenciaPagar.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TFilter {
    ORLEX_FORM(TF_Titulo_Pagar_Detalhe_Ocorrencia, TFilter)
public:
    ORLEX_COMPONENT(TPanel, Panel1);
    ORLEX_COMPONENT(TLabel, Label1);
    ORLEX_COMPONENT(TEdit, DBDateEdit1); // "Data": the server's day, not editable
    ORLEX_COMPONENT(TLabel, Label2);
    ORLEX_COMPONENT(TEdit, DBEdit1);     // ID_OCORRENCIA_PAGAR
    ORLEX_COMPONENT(TSpeedButton, b_ocorrencia);
    ORLEX_COMPONENT(TLabel, L_DescricaoOcorrencia);
    ORLEX_COMPONENT(TLabel, Label3);
    ORLEX_COMPONENT(TMaskEdit, edtComplemento);
    ORLEX_COMPONENT(TLabel, Label4);
    ORLEX_COMPONENT(TMemo, DBMemo1); // OBSERVACAO

    double Titulo = 0;
    QString NumeroTitulo;
    QString NumeroTituloBanco;
    double Id = 0; // the occurrence recorded

    // A new occurrence on the title; true when one was recorded.
    bool NovaOcorrencia(double sequencialTitulo);

    void FormShow(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void b_ocorrenciaClick(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);

protected:
    using inherited::inherited;
};

class TF_Titulo_Pagar_Detalhe_Anexos : public TFilter {
    ORLEX_FORM(TF_Titulo_Pagar_Detalhe_Anexos, TFilter)
public:
    ORLEX_COMPONENT(TPanel, Panel1);
    ORLEX_COMPONENT(TLabel, Label1);
    ORLEX_COMPONENT(TEdit, edtArquivo); // NOME_ARQUIVO, read-only
    ORLEX_COMPONENT(TSpeedButton, B_Anexo);
    ORLEX_COMPONENT(TLabel, Label2);
    ORLEX_COMPONENT(TMemo, DBMemo1); // DESCRICAO

    // The full path of the file chosen in this showing, empty when none was.
    QString arquivoAnexado;
    orlex::payables::AnexoPagar Anexo;

    // A new attachment of the title; true when one was stored.
    bool NovoAnexo(double sequencialTitulo);
    // The stored attachment; true when it was stored again.
    bool AlteraAnexo(double idAnexo);

    void FormShow(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void B_AnexoClick(TObject *Sender);

protected:
    using inherited::inherited;
};
