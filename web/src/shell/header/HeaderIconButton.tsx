import { memo, type ReactNode } from 'react';
import { IconButton, Tooltip } from './HeaderIconButton.styles';

interface HeaderIconButtonProps {
  title: string;
  theme: string;
  active: boolean;
  onClick?: () => void;
  backgroundOpacity: number;
  children: ReactNode;
}

export const HeaderIconButton = memo(function HeaderIconButton({
  title,
  theme,
  active,
  onClick,
  backgroundOpacity,
  children,
}: HeaderIconButtonProps) {
  return (
    <IconButton
      type="button"
      title={title}
      aria-pressed={active}
      $theme={theme}
      $active={active}
      $opacity={backgroundOpacity}
      onClick={onClick}
    >
      {children}
      <Tooltip $theme={theme} $opacity={backgroundOpacity}>
        {title}
      </Tooltip>
    </IconButton>
  );
});
