import type { ChangeEvent } from 'react';
import { SwitchBox, SwitchInput, SwitchSlider } from './ToggleSwitch.styles';

interface ToggleSwitchProps {
  checked: boolean;
  onChange: (event: ChangeEvent<HTMLInputElement>) => void;
  theme: string;
  testId?: string;
}

/** An on/off switch: a hidden checkbox and the track that shows it. */
export function ToggleSwitch({ checked, onChange, theme, testId }: ToggleSwitchProps) {
  return (
    <SwitchBox>
      <SwitchInput type="checkbox" checked={checked} onChange={onChange} data-testid={testId} />
      <SwitchSlider $theme={theme} />
    </SwitchBox>
  );
}
