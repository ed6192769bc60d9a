-- A product awaiting approval keeps the columns of the editor's containers, as the editor closes
-- every container then: while the company uses the approval workflow and the material's last
-- block-history row is a request ('P'), no login changes a product column of the research-and-
-- development or fiscal group (orvex.direito_escrita, db/04). The company is the session's as
-- the server's rules read it (pkg_orvex.empresa_da_sessao); a session without one is held when
-- any company uses the workflow. Which right a column takes is held by db/45's row check.
-- A superuser or an administrator (orvex_admin) is not held by it. A refusal is SQLSTATE 42501
-- with the editor's message.

CREATE FUNCTION orvex_ven.produto_direitos_colunas()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_velho    pg_catalog.jsonb;
  v_novo     pg_catalog.jsonb;
  v_empresa  pg_catalog.numeric := pkg_orvex.empresa_da_sessao();
  c          record;
BEGIN
  IF pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER') THEN
    RETURN NEW;
  END IF;
  IF NOT (EXISTS (SELECT 1 FROM orvex_mat.parametro_materiais pm
                   WHERE (pm.codigo_empresa = v_empresa OR v_empresa IS NULL)
                     AND pm.utiliza_workflow_produtos = 1)
          AND EXISTS (SELECT 1 FROM orvex_mat.historico_bloqueio_material h
                       WHERE h.codigo_material = NEW.codigo_material
                         AND h.situacao_aprovacao = 'P'
                         AND h.id_historico_bloqueio_material =
                             (SELECT pg_catalog.max(h2.id_historico_bloqueio_material)
                                FROM orvex_mat.historico_bloqueio_material h2
                               WHERE h2.codigo_material = NEW.codigo_material))) THEN
    RETURN NEW;
  END IF;
  v_velho := pg_catalog.to_jsonb(OLD);
  v_novo := pg_catalog.to_jsonb(NEW);
  FOR c IN SELECT d.coluna FROM orvex.direito_escrita d
            WHERE d.tabela = 'orvex_ven.produto' AND d.alterar IN ('PD', 'FISCAL') AND NOT d.regra
            ORDER BY d.coluna LOOP
    CONTINUE WHEN NOT (v_velho OPERATOR(pg_catalog.->) c.coluna::pg_catalog.text
                       IS DISTINCT FROM v_novo OPERATOR(pg_catalog.->) c.coluna::pg_catalog.text);
    RAISE EXCEPTION 'Existem Solicitações Pendentes de Aprovação para Este Produto! Aguarde passar pelo Processo de Aprovação para realizar novas alterações!'
      USING ERRCODE = 'insufficient_privilege';
  END LOOP;
  RETURN NEW;
END
$$;

-- After the row's rights (direitos_das_colunas) and the change stamp (produto_carimba_alteracao).
CREATE TRIGGER produto_direitos_colunas
  BEFORE UPDATE ON orvex_ven.produto
  FOR EACH ROW EXECUTE FUNCTION orvex_ven.produto_direitos_colunas();
