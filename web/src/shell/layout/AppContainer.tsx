import type { CSSProperties, ReactNode } from 'react';
import { cssUrl } from '../../shared/backgroundAddress';
import { AppContainerRoot } from './AppContainer.styles';

interface AppContainerProps {
  theme: string;
  backgroundImage: string;
  backgroundOpacity: number;
  children: ReactNode;
}

/** The outermost box: theme colours, the background image and the veil over it. */
export function AppContainer({ theme, backgroundImage, backgroundOpacity, children }: AppContainerProps) {
  // The image goes in as an inline style value: it never becomes part of a style sheet, and a
  // large data URL does not make a style class of its own.
  const style = {
    '--app-bg-opacity': String(backgroundOpacity),
    backgroundImage: backgroundImage ? cssUrl(backgroundImage) : 'none',
  } as CSSProperties;
  return (
    <AppContainerRoot $theme={theme} $backgroundOpacity={backgroundOpacity} style={style} data-app-container="true">
      {children}
    </AppContainerRoot>
  );
}
