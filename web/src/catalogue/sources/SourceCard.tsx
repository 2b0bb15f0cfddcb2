import { useTranslation } from 'react-i18next';
import type { AppSource } from '../../shared/catalogSources';
import {
  AddressLine,
  ButtonRow,
  CardHeader,
  CardTitle,
  DangerButton,
  PlainButton,
  SourceCardBox,
  SourceLeftOutLine,
} from './SourceManagerPage.styles';

interface SourceCardProps {
  theme: string;
  source: AppSource;
  /** How many of its apps the last catalogue load left out past the catalogue's bound. */
  leftOut: number;
  onToggle: (id: number) => void;
  onDelete: (id: number) => void;
}

export function SourceCard({ theme, source, leftOut, onToggle, onDelete }: SourceCardProps) {
  const { t, i18n } = useTranslation();
  return (
    <SourceCardBox $theme={theme} data-testid="source-card" data-enabled={source.enabled}>
      <CardHeader>
        <CardTitle data-testid="source-name">
          {source.name}
          {source.isLocalBlob && `(${t('sourceManager.local')})`}
        </CardTitle>
        <ButtonRow>
          <PlainButton $theme={theme} onClick={() => onToggle(source.id)}>
            {source.enabled ? t('sourceManager.disable') : t('sourceManager.enable')}
          </PlainButton>
          <DangerButton onClick={() => onDelete(source.id)}>{t('common.delete')}</DangerButton>
        </ButtonRow>
      </CardHeader>
      <AddressLine $theme={theme} data-testid="source-address-line">📄 {source.url}</AddressLine>
      {leftOut > 0 && (
        <SourceLeftOutLine data-testid="source-apps-left-out">
          {`${t('sourceManager.sourceAppsLeftOut')}: ${leftOut.toLocaleString(i18n.language)}`}
        </SourceLeftOutLine>
      )}
    </SourceCardBox>
  );
}
