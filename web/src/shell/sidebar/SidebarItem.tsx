import { memo, type ReactNode } from 'react';
import { IconBox, ItemLabel, ItemRow } from './SidebarItem.styles';

interface SidebarItemProps {
  selected: boolean;
  onClick: () => void;
  collapsed: boolean;
  theme: string;
  marginBottom?: boolean;
  icon: ReactNode;
  children: ReactNode;
}

export const SidebarItem = memo(function SidebarItem({
  selected,
  onClick,
  collapsed,
  theme,
  marginBottom = false,
  icon,
  children,
}: SidebarItemProps) {
  return (
    <ItemRow
      $selected={selected}
      $collapsed={collapsed}
      $theme={theme}
      $marginBottom={marginBottom}
      onClick={onClick}
      data-selected={selected ? 'true' : 'false'}
    >
      <IconBox $collapsed={collapsed} $selected={selected} $theme={theme}>
        {icon}
      </IconBox>
      <ItemLabel $collapsed={collapsed}>{children}</ItemLabel>
    </ItemRow>
  );
});
