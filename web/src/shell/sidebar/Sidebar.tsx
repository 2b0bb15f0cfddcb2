import { memo, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { panelOpacity } from '../../shared/panelColors';
import {
  CatalogueGroup,
  CollapseButton,
  Divider,
  lineColor,
  ProductHeading,
  SectionTitle,
  SettingsGroup,
  ShortName,
  SidebarPanel,
} from './Sidebar.styles';
import { SidebarItem } from './SidebarItem';
import { ChevronLeftIcon, GearIcon, HouseIcon, MonitorIcon, WrenchIcon } from './sidebarIcons';
import { useCollapsedState } from './useCollapsedState';
import { useSidebarWebKitFixes } from './useSidebarWebKitFixes';

interface SidebarProps {
  onCategorySelect: (id: string) => void;
  currentCategory: string;
  defaultCollapsed?: boolean;
  theme?: string;
  hasBackgroundImage?: boolean;
  backgroundOpacity?: number;
}

const CATALOGUE_ITEMS = [
  { id: 'dev-tools', label: 'categories.all', icon: <HouseIcon />, marginBottom: true },
  { id: 'software', label: 'categories.software', icon: <MonitorIcon />, marginBottom: true },
  { id: 'tooldown', label: 'categories.tooldown', icon: <WrenchIcon />, marginBottom: false },
];

export const Sidebar = memo(function Sidebar({
  onCategorySelect,
  currentCategory,
  defaultCollapsed = false,
  theme = 'light',
  hasBackgroundImage = false,
  backgroundOpacity = 0.8,
}: SidebarProps) {
  const { t } = useTranslation();
  const [collapsed, toggleCollapsed] = useCollapsedState(defaultCollapsed);
  const webKit = useSidebarWebKitFixes();
  const opacity = panelOpacity(backgroundOpacity);

  const items = useMemo(
    () => (
      <>
        <CatalogueGroup>
          <SectionTitle $theme={theme} $collapsed={collapsed}>
            {t('categories.title')}
          </SectionTitle>
          {CATALOGUE_ITEMS.map((item) => (
            <SidebarItem
              key={item.id}
              selected={currentCategory === item.id}
              onClick={() => onCategorySelect(item.id)}
              collapsed={collapsed}
              theme={theme}
              marginBottom={item.marginBottom}
              icon={item.icon}
            >
              {t(item.label)}
            </SidebarItem>
          ))}
        </CatalogueGroup>
        <Divider $color={lineColor(theme, hasBackgroundImage, opacity, ['#444', '#e8e8ed'])} $collapsed={collapsed} />
        <SettingsGroup>
          <SidebarItem
            selected={currentCategory === 'settings'}
            onClick={() => onCategorySelect('settings')}
            collapsed={collapsed}
            theme={theme}
            icon={<GearIcon />}
          >
            {t('settings.title')}
          </SidebarItem>
        </SettingsGroup>
      </>
    ),
    [t, theme, collapsed, currentCategory, onCategorySelect, hasBackgroundImage, opacity],
  );

  return (
    <SidebarPanel
      $collapsed={collapsed}
      $theme={theme}
      $hasImage={hasBackgroundImage}
      $opacity={opacity}
      data-sidebar="true"
      data-webkit={webKit ? 'true' : 'false'}
      data-collapsed={collapsed ? 'true' : 'false'}
    >
      <ProductHeading $theme={theme} $collapsed={collapsed}>
        <ShortName>澜岳</ShortName>应用中心
      </ProductHeading>
      <CollapseButton
        type="button"
        $theme={theme}
        $collapsed={collapsed}
        title={collapsed ? t('sidebar.expand') : t('sidebar.collapse')}
        onClick={toggleCollapsed}
      >
        <ChevronLeftIcon />
      </CollapseButton>
      {items}
    </SidebarPanel>
  );
});
