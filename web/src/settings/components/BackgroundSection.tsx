import { useMemo, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { BACKGROUND_PRESETS } from '../../shared/backgroundPresets';
import { useBackgroundSettings } from '../hooks/useBackgroundSettings';
import {
  SectionTitle,
  SettingDescription,
  SettingLabel,
  SettingRow,
  SettingsButton,
  SettingsSection,
} from '../SettingsPage.styles';
import { BackgroundOption } from './BackgroundOption';
import { BackgroundOptionGrid, HiddenFileInput, OpacityControl, UrlInput, UrlInputRow } from './BackgroundSection.styles';
import { OpacitySlider } from './OpacitySlider';

interface BackgroundSectionProps {
  theme: string;
  backgroundImage: string;
  onBackgroundImageChange: (url: string, opacity?: number) => void;
}

/** The picture behind the whole layout (none, a preset, or the user's own) and its opacity. */
export function BackgroundSection({ theme, backgroundImage, onBackgroundImageChange }: BackgroundSectionProps) {
  const { t } = useTranslation();
  const fileInput = useRef<HTMLInputElement>(null);
  const background = useBackgroundSettings({ backgroundImage, theme, onBackgroundImageChange });
  const { customImage, currentOpacity, selectBackground, handleImageUpload } = background;

  // Typing in the URL field leaves the tiles alone.
  const tiles = useMemo(
    () => (
      <BackgroundOptionGrid>
        {BACKGROUND_PRESETS.map((preset) => (
          <BackgroundOption
            key={preset.id}
            imageUrl={preset.url}
            theme={theme}
            selected={backgroundImage === preset.url}
            label={preset.label}
            onClick={() => selectBackground(preset.id, preset.url)}
            testId={`background-${preset.id}`}
          />
        ))}
        <BackgroundOption
          isCustom
          theme={theme}
          selected={customImage !== '' && customImage === backgroundImage}
          customImageUrl={customImage}
          onClick={() => selectBackground('custom', customImage)}
          onUploadClick={() => fileInput.current?.click()}
          testId="background-custom"
        >
          <HiddenFileInput
            ref={fileInput}
            type="file"
            accept="image/*"
            onChange={(event) => void handleImageUpload(event)}
            data-testid="background-file"
          />
        </BackgroundOption>
      </BackgroundOptionGrid>
    ),
    [theme, backgroundImage, customImage, selectBackground, handleImageUpload],
  );

  return (
    <SettingsSection data-testid="settings-background">
      <SectionTitle>{t('settings.background', '背景设置')}</SectionTitle>
      <SettingRow>
        <SettingLabel $theme={theme}>{t('settings.backgroundImage', '背景图片')}</SettingLabel>
        <SettingDescription $theme={theme}>{t('settings.backgroundDesc', '选择或上传自定义背景图片')}</SettingDescription>
        {tiles}
        <UrlInputRow>
          <UrlInput
            $theme={theme}
            type="text"
            value={background.imageUrlInput}
            placeholder={t('settings.backgroundURL', '输入图片URL')}
            onChange={(event) => background.setImageUrlInput(event.target.value)}
            data-testid="background-url"
          />
          <SettingsButton type="button" $theme={theme} onClick={() => void background.loadImageFromUrl()}>
            {t('settings.load', '加载')}
          </SettingsButton>
        </UrlInputRow>
        {customImage !== '' && (
          <SettingsButton type="button" $theme={theme} $variant="danger" onClick={background.removeCustomBackground}>
            {t('settings.removeCustomBackground', '删除自定义背景')}
          </SettingsButton>
        )}
        {backgroundImage !== '' && (
          <OpacityControl>
            <SettingLabel $theme={theme}>{t('settings.opacity')}</SettingLabel>
            <OpacitySlider
              value={currentOpacity}
              min={0.1}
              max={1}
              step={0.05}
              onChange={background.handleOpacityChange}
              theme={theme}
            />
          </OpacityControl>
        )}
      </SettingRow>
    </SettingsSection>
  );
}
