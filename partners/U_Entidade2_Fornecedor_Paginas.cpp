// The supplier register's tabs of sub-records hosted on its tab sheets: each page gets the
// register's supplier (code, partner, editability, the save-first rule, the save, the supplier
// query) and is opened at the show, entered with its tab, told before and after the save, and
// closed with the window.
#include "partners/U_Entidade2_Fornecedor.h"

#include <QWidget>

#include <algorithm>

void TF_Entidade2_Fornecedor::CriaPaginas()
{
    TRegistroFornecedor registro;
    registro.CodigoFornecedor = [this] { return CodigoFornecedor(); };
    registro.IdEntidade = [] { return DaEntidade("ID_ENTIDADE").toDouble(); };
    registro.Editavel = [this] { return FEditavel; };
    registro.GaranteFornecedor = [this] { return GaranteFornecedor(); };
    registro.GravaFornecedor = [this] {
        VerificaChavePix();
        return GravaFornecedor();
    };
    registro.qryFornecedor = qryFornecedor;
    registro.dsFornecedor = dsFornecedor;
    PaginaFornecimento = std::make_unique<TPaginaFornecimentoFornecedor>(this, tsFornecimento);
    PaginaContabilidade = std::make_unique<TPaginaContabilidadeFornecedor>(this, tsContabilidade);
    PaginaBloqueio = std::make_unique<TPaginaBloqueioFornecedor>(this, tsHistBloqueio, ToolBar1);
    // wide enough for "Desbloquear Compra"
    PaginaBloqueio->B_Bloqueio->SetWidth(
        std::max(PaginaBloqueio->B_Bloqueio->Width(),
                 PaginaBloqueio->B_Bloqueio->Widget()->fontMetrics().horizontalAdvance(
                     QStringLiteral("Desbloquear Compra")) +
                     24));
    PaginaOcorrencia = std::make_unique<TPaginaOcorrenciaFornecedor>(this, tsOcorrencia);
    PaginaFornecimento->Fornecedor = registro;
    PaginaContabilidade->Fornecedor = registro;
    PaginaBloqueio->Fornecedor = registro;
    PaginaOcorrencia->Fornecedor = registro;
}

void TF_Entidade2_Fornecedor::AbrePaginas()
{
    PaginaFornecimento->Abre();
    PaginaContabilidade->Abre();
    PaginaBloqueio->Abre();
    PaginaOcorrencia->Abre();
}

void TF_Entidade2_Fornecedor::EntraPagina(TTabSheet *aba)
{
    if (!FMostrado)
        return;
    if (aba == tsFornecimento)
        PaginaFornecimento->Entra();
    else if (aba == tsContabilidade)
        PaginaContabilidade->Entra();
}

void TF_Entidade2_Fornecedor::PostaPendentePaginas()
{
    PaginaContabilidade->PostaPendente();
}

void TF_Entidade2_Fornecedor::ReabrePaginas()
{
    if (!FMostrado)
        return;
    PaginaBloqueio->Abre();
    PaginaOcorrencia->Abre();
}

void TF_Entidade2_Fornecedor::FechaPaginas()
{
    PaginaFornecimento->Fecha();
    PaginaContabilidade->Fecha();
    PaginaBloqueio->Fecha();
    PaginaOcorrencia->Fecha();
}
