// A stand-in for the customer history detail, registered under its class name
// TF_Historico_Cliente_Detalhe: it keeps what the history list gave it and the customer rows it
// saw when it was shown.
#pragma once

#include "collection/HistoricoClientePagina.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/ui/FormClasses.h"
#include "platform/ui/Forms.h"

#include <QStringList>

class TF_Historico_Cliente_Detalhe_Substituto
    : public TForm,
      public orlex::collection::IHistoricoClienteAbertura {
    ORLEX_FORM(TF_Historico_Cliente_Detalhe_Substituto, TForm)
public:
    static inline int Criados = 0;
    static inline int Destruidos = 0;
    TDataSet *MainTable = nullptr;
    QVariant Empresa;
    int BloqueioEntidade = -1;
    int Aberturas = 0;

    void DefineAbertura(TDataSet *mainTable, const QVariant &empresaPadrao,
                        int utilizaBloqueioEntidade) override
    {
        MainTable = mainTable;
        Empresa = empresaPadrao;
        BloqueioEntidade = utilizaBloqueioEntidade;
        ++Aberturas;
    }
    // The customer codes of the main table's rows, as the detail would read them.
    QStringList Clientes() const
    {
        QStringList r;
        if (!MainTable || !MainTable->Active())
            return r;
        for (int i = 1; i <= MainTable->RecordCount(); ++i) {
            MainTable->SetRecNo(i);
            r << MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsString();
        }
        return r;
    }
    ~TF_Historico_Cliente_Detalhe_Substituto() override { ++Destruidos; }

    static void Registra()
    {
        orlex::ui::RegisterFormClass(QStringLiteral("TF_Historico_Cliente_Detalhe"),
                                     [](TComponent *owner) -> TForm * {
                                         ++Criados;
                                         return Create(owner);
                                     });
    }

protected:
    explicit TF_Historico_Cliente_Detalhe_Substituto(TComponent *owner) : TForm(owner)
    {
        SetCaption(QStringLiteral("Histórico do Cliente (substituto)"));
    }
};
