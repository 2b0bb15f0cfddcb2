// A plain way into the source manager beside the catalogue's page title: the sidebar offers none,
// and the empty-catalogue panel that does is gone once the catalogue has apps.
import { useTranslation } from 'react-i18next';
import styled from 'styled-components';

/** The page title and, beside it, what belongs to it. */
export const TitleRow = styled.div`
  display: flex;
  align-items: center;
  gap: 12px;
`;

const EntryButton = styled.button`
  padding: 4px 10px;
  border-radius: 6px;
  border: 1px solid currentColor;
  background: transparent;
  color: inherit;
  font-size: 13px;
  opacity: 0.7;
  cursor: pointer;
  transition: opacity 0.2s ease;

  &:hover {
    opacity: 1;
  }
`;

export function SourceManagerEntry({ onOpen }: { onOpen: () => void }) {
  const { t } = useTranslation();
  return (
    <EntryButton type="button" data-testid="open-source-manager" onClick={onOpen}>
      {t('sourceManager.title')}
    </EntryButton>
  );
}
