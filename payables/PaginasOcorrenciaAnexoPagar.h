// The tabs "Ocorrências" and "Anexos" of the payable-title detail, built on the pages the detail
// gives them:
// - the title's occurrences ("Id", "Data", "Usuário", "Ocorrência", "Descrição", "Complemento",
//   "Observação"), "Adiciona" through the occurrence dialog, "Exclui" through the data layer's
//   rights and locks, a click on "Descrição" showing a long observation in the viewer;
// - the title's attachments ("Descrição", "Arquivo"), "&Adiciona" and "&Modifica" through the
//   attachment dialog (also a double click), "E&xclui" with its question, and a click on
//   "Arquivo" opening the file; "&Modifica" and "E&xclui" only while the title has attachments.
#pragma once

#include "payables/DetalheOcorrenciaAnexoPagar.h"
#include "payables/ObservacaoOcorrenciaPagar.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrids.h"

#include <functional>

class TPaginaOcorrenciaPagar {
public:
    TPaginaOcorrenciaPagar(TComponent *owner, TWinControl *pai);

    std::function<double()> Titulo;
    // Stores a new or changed title before an occurrence is written.
    std::function<void()> GravaTitulo;
    // Runs after an occurrence was added or deleted (the detail reads its title again).
    std::function<void()> AtualizaTitulo;
    TF_Titulo_Pagar_Detalhe_Ocorrencia *Dialogo = nullptr;

    TQuery *Q_HistoricoOcorrencia = nullptr;
    TDataSource *DS_HistoricoOcorrencia = nullptr;
    TDBGrid *DBGrid4 = nullptr;
    TSpeedButton *b_add_ocorrencia = nullptr;
    TSpeedButton *b_del_ocorrencia = nullptr;

    void Abre();
    void b_add_ocorrenciaClick(TObject *Sender);
    void b_del_ocorrenciaClick(TObject *Sender);
    void DBGrid4CellClick(TColumn *Column);
};

class TPaginaAnexoPagar {
public:
    TPaginaAnexoPagar(TComponent *owner, TWinControl *pai);

    std::function<double()> Titulo;
    std::function<void()> GravaTitulo;
    TF_Titulo_Pagar_Detalhe_Anexos *Dialogo = nullptr;
    // Shows the failure of an opening (the message box by default).
    std::function<void(const QString &)> MostraErro;

    TQuery *Q_TituloPagarAnexos = nullptr;
    TDataSource *DS_TituloPagarAnexos = nullptr;
    TDBGrid *cxGridAnexos = nullptr;
    TSpeedButton *B_AdicionaAnexos = nullptr;
    TSpeedButton *B_ModificaAnexos = nullptr;
    TSpeedButton *B_ExcluiAnexos = nullptr;

    void Abre();
    void B_AdicionaAnexosClick(TObject *Sender);
    void B_ModificaAnexosClick(TObject *Sender);
    void B_ExcluiAnexosClick(TObject *Sender);
    void AbreArquivoClick(TColumn *Column);
};
