import type { FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import {
  AddressField,
  ButtonRow,
  FieldGroup,
  FieldHint,
  FormCard,
  Label,
  PrimaryButton,
  ProgressBlock,
  ProgressFill,
  ProgressStatus,
  ProgressTrack,
  StatusLine,
  type ConnectionStatus,
} from './SourceManagerPage.styles';
import type { ValidationProgress } from './validateSource';

const STATUS_TEXTS: Record<Exclude<ConnectionStatus, 'idle'>, string> = {
  connecting: '正在连接软件源...',
  connected: '连接成功！',
  error: '连接失败',
};

interface AddressFormProps {
  theme: string;
  url: string;
  onUrlChange: (url: string) => void;
  onSubmit: (event: FormEvent) => void;
  validating: boolean;
  progress: ValidationProgress;
  connectionStatus: ConnectionStatus;
}

/** The address field with the check's progress and status; the field takes only absolute URLs. */
export function AddressForm(props: AddressFormProps) {
  const { t } = useTranslation();
  const { theme, progress, connectionStatus } = props;
  return (
    <FormCard $theme={theme} onSubmit={props.onSubmit} data-testid="source-address-form">
      <FieldGroup>
        <Label $theme={theme} htmlFor="source-address">
          {t('sourceManager.enterUrl')}
        </Label>
        <AddressField
          $theme={theme}
          id="source-address"
          type="url"
          value={props.url}
          placeholder={t('sourceManager.enterUrl')}
          onChange={(event) => props.onUrlChange(event.target.value)}
          onInvalid={(event) => {
            // Blanks only count as an empty address, which the page answers itself.
            if (event.currentTarget.value.trim() !== '') return;
            event.preventDefault();
            props.onSubmit(event);
          }}
        />
        <FieldHint $theme={theme}>{t('sourceManager.githubSupport')}</FieldHint>
        {progress.progress > 0 && (
          <ProgressBlock $theme={theme} data-testid="source-progress">
            <ProgressTrack $theme={theme}>
              <ProgressFill style={{ width: `${progress.progress}%` }} />
            </ProgressTrack>
            <ProgressStatus>{progress.status}</ProgressStatus>
          </ProgressBlock>
        )}
        {connectionStatus !== 'idle' && (
          <StatusLine $status={connectionStatus} data-testid="source-status" data-status={connectionStatus}>
            {STATUS_TEXTS[connectionStatus]}
          </StatusLine>
        )}
      </FieldGroup>
      <ButtonRow>
        <PrimaryButton type="submit" disabled={props.validating}>
          {t('sourceManager.addSource')}
        </PrimaryButton>
      </ButtonRow>
    </FormCard>
  );
}
