// The page "Ocorrências" (TabSheet5) of the customer history: the dated log of credit checks
// and other events of the customers of the scope (key list 1), filtered by kind, with an
// attached file each; entries added, changed and deleted through the record dialog, entries of
// the tax-authority kind ("Z") neither changed nor deleted here. An attachment is written into
// the user's private temporary folder under its base name and opened with the desktop's
// program.
#pragma once

#include "collection/HistoricoClientePagina.h"

#include <QString>

class TButton;
class TDataSource;
class TDBGrid;
class TQuery;
class TRadioGroup;
class TUpdateSQL;
class TF_Historico_Cliente_Detalhe_Ocorrencia;

namespace orlex::collection {

class TPaginaOcorrencias : public THistoricoClientePagina {
public:
    void Cria(IHistoricoClienteDetalhe &detalhe) override;
    // "Filtrar" of the period reopens the list.
    void Filtrou() override;
    void AbrePagina(TTabSheet *pagina, bool forcada) override;

    // Closes the list, sets TIPO_CONSULTA from the filter and opens it.
    void Atualiza_Ocorrencia();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    // "&Abrir Anexo": writes the selected row's file and opens it; answers the file written
    // (empty when there was none or it failed).
    QString btnArquivoClick();

    // The list text of a kind ("Serasa", "SCI", ...; empty for an unknown code).
    static QString DescricaoTipoConsulta(const QString &codigo);
    // The folder the attachments are written into (the user's private temporary folder).
    static QString PastaAnexos();

    TQuery *Q_Ocorrencia = nullptr;
    TUpdateSQL *UpdateOcorrencia = nullptr;
    TDataSource *DS_Ocorrencia = nullptr;
    TRadioGroup *rgFiltro = nullptr;
    TDBGrid *DBGridOcorrencia = nullptr;
    TButton *b_adiciona = nullptr;
    TButton *b_modifica = nullptr;
    TButton *b_exclui = nullptr;
    TButton *b_abrirAnexo = nullptr;
    TF_Historico_Cliente_Detalhe_Ocorrencia *Dialogo = nullptr;
    TTabSheet *TabSheet5 = nullptr;

private:
    IHistoricoClienteDetalhe *FDetalhe = nullptr;
};

void RegistraPaginaOcorrencias();

} // namespace orlex::collection
