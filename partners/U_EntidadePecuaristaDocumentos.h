// One document of a livestock farmer ("Documentos Pecuarista"): the record window, made by
// the farmer register, that adds or changes the current row of the register's documents in
// place, with its kind and result chosen from the monitoring service's codes and its PDF file
// attached.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TF_EntidadePecuaristaDocumentos : public TF_DetailGrid5 {
    ORLEX_FORM(TF_EntidadePecuaristaDocumentos, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBText, dbtCodigo);
    ORLEX_COMPONENT(TDBEdit, dbeDescricao);
    ORLEX_COMPONENT(TDBLookupComboBox, lkpTipo);
    ORLEX_COMPONENT(TDBEdit, dbeArquivo);
    ORLEX_COMPONENT(TSpeedButton, btnArquivo);
    ORLEX_COMPONENT(TDBDateEdit, dbeDataValidade);
    ORLEX_COMPONENT(TDBLookupComboBox, lkpResultado);
    ORLEX_COMPONENT(TDBDateEdit, dbeDataEmissao);

    TQuery *Q_Tipo = nullptr;
    TDataSource *DS_Tipo = nullptr;
    TQuery *Q_Resultado = nullptr;
    TDataSource *DS_Resultado = nullptr;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void btnArquivoClick(TObject *Sender);

    // The PDF the user picks (title, filter in; empty when cancelled). Tests replace it; an
    // empty function restores the desktop's dialog.
    static std::function<QString(const QString &titulo, const QString &filtro)> EscolheArquivo;

protected:
    explicit TF_EntidadePecuaristaDocumentos(TComponent *owner);
};

extern TF_EntidadePecuaristaDocumentos *F_EntidadePecuaristaDocumentos;
