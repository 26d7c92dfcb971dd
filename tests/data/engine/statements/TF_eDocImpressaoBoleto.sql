-- Statements of the boleto print engine and its homologation check (format:
-- TF_Titulo_Receber_Novo.sql).

-- name: Metodo_Faturamento
SELECT /*PRG# 9070*/ calculo_faturamento FROM orlex.config_orlex

-- name: ExisteDivergenciaHomologacao
select count(1)qtde
  from orlex_fin.divergencia_homologacao_boleto

-- name: LimpaDivergenciaHomologacao
delete orlex_fin.divergencia_homologacao_boleto 
